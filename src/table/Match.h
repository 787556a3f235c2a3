#pragma once

#include <string_view>

namespace zelvane {

// Tests the text `ST` against the pattern `REG`: "?" takes one byte, "*" skips forward to
// the next pattern character (taken literally), "#" takes a run of digits and never gives
// it back. The text position only moves forward. Case-sensitive; both are only read.
bool Match(std::string_view ST, std::string_view REG);

}  // namespace zelvane
