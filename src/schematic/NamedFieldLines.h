#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FieldNames.h"
#include "TKComponent.h"

namespace zelvane {

// A line of an edited component block with the component's text for a named field: a
// named field line (FieldText.h) whose name `comp` has gets that text between its quotes,
// every other byte kept. Any other line, a name `comp` lacks, an unchanged text and a text
// that cannot stand between quotes leave the line as it is.
std::string RebuildNamedFieldLine(std::string_view line, const TKComponent& comp,
                                  const FieldNames& names);

// `lines` are the lines of an edited block after its part line. Every named field of
// `comp` with a non-empty, storable text that no line of the block names gets a new
// hidden line `F n "text" H x y 50  0001 C CNN "name"` right after the block's last field
// line, n one more than the highest field number of the block (4 at least, so that it is
// read back as a named field), x y those of its position line.
void AddMissingNamedFields(std::vector<std::string>& lines, const TKComponent& comp,
                           const FieldNames& names);

}  // namespace zelvane
