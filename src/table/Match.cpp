#include "Match.h"

#include <algorithm>

namespace zelvane {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

bool Match(std::string_view ST, std::string_view REG) {
    const std::size_t n = ST.size();
    const std::size_t m = REG.size();
    std::size_t t = 0;
    std::size_t p = 0;
    for (;;) {
        bool mismatch = false;
        while (t < n && p < m && !mismatch) {
            const char pc = REG[p];
            if (pc == '*') {
                ++p;
                if (p == m) return true;  // a trailing "*" takes the rest
                std::size_t found = ST.find(REG[p], t);
                if (found == std::string_view::npos) return false;
                t = found;  // not consumed here
            } else if (pc == '?' || pc == ST[t]) {
                ++t;
                ++p;
            } else if (pc == '#') {
                ++p;
                while (t < n && IsDigit(ST[t])) ++t;
            } else {
                mismatch = true;
            }
        }
        if (!mismatch && t >= n) {
            // The text is used up: only the pattern's end or one single "*" may be left.
            return p >= m || (p + 1 == m && REG[p] == '*');
        }
        // A mismatch, or the pattern is used up while text remains: retry from the last
        // "*" at or before the point of failure, with the text position unchanged.
        const std::size_t q = std::min(p, m - 1);
        std::size_t star = REG.substr(0, q + 1).rfind('*');
        if (m == 0 || star == std::string_view::npos) return false;
        p = star;
    }
}

}  // namespace zelvane
