#pragma once

#include "AnsweringPort.h"
#include "Document.h"

namespace zelvane::fuzz {

// Aborts unless `doc`, just loaded through `port`, is consistent: one "Reading sheet" line
// per sheet record, the root sheet last, every component tied to a sheet of the list and
// named like it, no line end or "#"-reference in any record, and both lookups agreeing
// with a walk of the lists.
void CheckLoadedDocument(const Document& doc, const AnsweringPort& port);

// Aborts unless the two documents hold equal lists.
void CheckSameDocument(const Document& a, const Document& b);

}  // namespace zelvane::fuzz
