#pragma once

#include <memory>
#include <string_view>

#include "Document.h"
#include "SheetEditing.h"

namespace zelvane {

// What the format-neutral code asks of the formats, answered where they are put together:
// the only place besides LoadSheet that knows every format.

// A SheetEditing for files of every format this program writes.
std::unique_ptr<SheetEditing> NewSheetEditing();

// True when a field of a file in `format` can hold `text` and read it back as itself: a
// .kicad_sch value holds any text (every byte that needs it is escaped); a legacy field
// one with no line end, no quote that is not escaped and no final backslash, which would
// escape the closing quote.
bool CanStoreFieldText(SchematicFormat format, std::string_view text);

// True when a new field named `name` could be written into files of either format, so that
// a field's name never depends on which one a hierarchy is in.
bool CanStoreFieldName(std::string_view name);

}  // namespace zelvane
