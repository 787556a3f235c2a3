#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::fuzz {

// The lines of `bytes` as the line reader gives them (LF, CR LF and lone CR end a line).
std::vector<std::string> SplitLines(std::string_view bytes);

// True when `saved` is what a rewrite of `original` may be, given the time stamps of the
// blocks that take new texts (`edited`): every line is the same and in the same order,
// except the value, footprint, user field and named field lines in the blocks of those
// time stamps. Of these, each keeps everything after its closing quote (the visibility digit
// of a footprint line aside), and where a part line is followed by no line for a field or
// a name, one hidden line for it may have been added.
bool IsFaithfulRewrite(std::string_view original, std::string_view saved,
                       const std::set<std::string>& edited);

}  // namespace zelvane::fuzz
