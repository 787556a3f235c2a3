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

}  // namespace zelvane
