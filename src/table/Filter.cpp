/*
 * Decides whether a field fails a filter, by a route the constructor picks: Match for wildcards, a
 * folded search for letters alone, and otherwise a hunt for the pattern's first non-letter byte.
 * The pattern is folded once, so a test folds only the field.
 */
#include "Filter.h"

#include <algorithm>
#include <functional>

#include "Match.h"

namespace zelvane {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

CompiledFilter::CompiledFilter(std::string_view filt) : pattern_(filt) {
    std::transform(pattern_.begin(), pattern_.end(), pattern_.begin(), UpperAscii);
    wildcard_ = pattern_.find_first_of("?*#") != std::string::npos;
    // "C_06" and "R12" both give 1. Lower-case letters cannot occur here, as the pattern is
    // already folded.
    anchor_ = static_cast<std::size_t>(
        std::find_if(pattern_.begin(), pattern_.end(), [](char c) { return c < 'A' || c > 'Z'; }) -
        pattern_.begin());
    if (anchor_ == pattern_.size()) anchor_ = std::string::npos;
}

bool CompiledFilter::excludes(std::string_view where) const {
    if (pattern_.empty()) return false;
    if (wildcard_) {
        scratch_.assign(where);
        std::transform(scratch_.begin(), scratch_.end(), scratch_.begin(), UpperAscii);
        return !Match(scratch_, pattern_);
    }
    auto folded = [](char a, char b) { return UpperAscii(a) == b; };
    if (anchor_ == std::string::npos)
        return std::search(where.begin(), where.end(), pattern_.begin(), pattern_.end(), folded) ==
               where.end();
    // Only where the anchor byte stands can the pattern start anchor_ bytes earlier; memchr
    // passes over the rest of the text much faster than comparing at every position.
    auto foldedField = [](char p, char w) { return UpperAscii(w) == p; };
    const char anchor = pattern_[anchor_];
    // Starting at anchor_ keeps `start` from going below 0. For "R12" in "xr12" the byte 1 is
    // found at 2, so the comparison starts at 1 and succeeds.
    for (std::size_t at = where.find(anchor, anchor_); at != std::string_view::npos;
         at = where.find(anchor, at + 1)) {
        const std::size_t start = at - anchor_;
        // Later hits leave even less text, so no further position can match.
        if (where.size() - start < pattern_.size()) return true;
        if (std::equal(pattern_.begin(), pattern_.end(),
                       where.begin() + static_cast<std::ptrdiff_t>(start), foldedField))
            return false;
    }
    return true;
}

bool Filter(std::string_view FILT, std::string_view WHERE) {
    return CompiledFilter(FILT).excludes(WHERE);
}

}  // namespace zelvane
