#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvane {

// The value, footprint or user field line `line` with `text` in place of its quoted
// text. The old text ends at its closing quote (FieldText.h); everything after that quote
// is kept byte for byte. A line without a closing quote keeps its whole old remainder
// after the new closing quote.
std::string RebuildFieldLine(std::string_view line, std::string_view text);

// True when the quoted text of a value, footprint or user field line is empty.
bool FieldLineTextEmpty(std::string_view line);

// Turns the first " 0000 C CNN" at or after `from` into " 0001 C CNN": the last flag
// digit is the field's visibility, 1 meaning hidden. Other flags stay as they are.
void HideField(std::string& line, std::size_t from);

// The number of a component field line "F <number> ...", or -1 for any other line.
int FieldLineNumber(std::string_view line);

// A hidden field line as KiCad writes it, placed at x y.
std::string NewFieldLine(int number, std::string_view text, std::string_view x, std::string_view y);

}  // namespace zelvane
