#pragma once

#include <string>

namespace zelvane::fuzz {

// The pattern matcher written out step by step, with 1-based positions, as plainly as the
// rules read; the optimised Match is checked against it.
bool ReferenceMatch(const std::string& ST, const std::string& REG);

// The filter test done the naive way: upper-case copies, then a substring search or the
// reference matcher.
bool ReferenceFilter(const std::string& FILT, const std::string& WHERE);

}  // namespace zelvane::fuzz
