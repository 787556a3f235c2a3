#include "Filter.h"

#include <algorithm>
#include <functional>

#include "Match.h"

namespace zelvane {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

CompiledFilter::CompiledFilter(std::string_view filt) : pattern_(filt) {
    std::transform(pattern_.begin(), pattern_.end(), pattern_.begin(), UpperAscii);
    wildcard_ = pattern_.find_first_of("?*#") != std::string::npos;
}

bool CompiledFilter::excludes(std::string_view where) const {
    if (pattern_.empty()) return false;
    if (wildcard_) {
        scratch_.assign(where);
        std::transform(scratch_.begin(), scratch_.end(), scratch_.begin(), UpperAscii);
        return !Match(scratch_, pattern_);
    }
    auto folded = [](char a, char b) { return UpperAscii(a) == b; };
    return std::search(where.begin(), where.end(), pattern_.begin(), pattern_.end(), folded) ==
           where.end();
}

bool Filter(std::string_view FILT, std::string_view WHERE) {
    return CompiledFilter(FILT).excludes(WHERE);
}

}  // namespace zelvane
