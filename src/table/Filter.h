#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// The test of one filter field against one component field, prepared once per table
// refresh. An empty filter lets everything through. Both sides are upper-cased in ASCII
// only. A filter with "?", "*" or "#" must match the whole field (Match); any other
// filter must occur in it as a substring.
class CompiledFilter {
  public:
    explicit CompiledFilter(std::string_view filt);

    // True when the component is to be left out because of this filter.
    bool excludes(std::string_view where) const;

  private:
    std::string pattern_;  // upper-cased filter text
    bool wildcard_ = false;
    // Position in pattern_ of its first byte that is not a letter, which folding leaves
    // alone: the substring test looks for that byte with memchr. npos when all are letters.
    std::size_t anchor_ = std::string::npos;
    mutable std::string scratch_;  // upper-cased field, reused
};

// True when a component whose field is `WHERE` is left out by the filter text `FILT`.
bool Filter(std::string_view FILT, std::string_view WHERE);

// ASCII-only upper-casing: "a" to "z" become "A" to "Z"; no other byte changes.
char UpperAscii(char c);

}  // namespace zelvane
