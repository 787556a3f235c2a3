#include "ReferenceMatch.h"

#include <cstdlib>

namespace zelvane::fuzz {

bool ReferenceMatch(const std::string& ST, const std::string& REG) {
    // Character at a 1-based position.
    auto S = [&](std::size_t i) { return ST[i - 1]; };
    auto R = [&](std::size_t i) { return REG[i - 1]; };
    const std::size_t lengthS = ST.size();
    const std::size_t lengthR = REG.size();

    std::size_t t = 1;
    std::size_t p = 1;
    std::size_t retries = 0;
    for (;;) {
        // 1. Main loop.
        bool retry = false;
        while (t <= lengthS && p <= lengthR) {
            if (R(p) == '*') {
                // 2. A skip: search the text from t on for the next pattern character,
                //    taken literally; t stays on the character found.
                p = p + 1;
                if (p > lengthR) return true;
                while (t <= lengthS && S(t) != R(p)) t = t + 1;
                if (t > lengthS) return false;
            } else if (R(p) == '?' || R(p) == S(t)) {
                // 3. One character, any or equal.
                t = t + 1;
                p = p + 1;
            } else if (R(p) == '#') {
                // 4. A run of digits, possibly empty, never given back.
                p = p + 1;
                while (t <= lengthS && S(t) >= '0' && S(t) <= '9') t = t + 1;
            } else {
                // 5. A mismatch.
                retry = true;
                break;
            }
        }
        if (!retry) {
            if (t > lengthS) {
                // 7. The text is used up.
                if (p > lengthR) return true;
                return p == lengthR && R(p) == '*';
            }
            // 6. The pattern is used up while text remains.
        }
        // 8. Retry from the last "*" at or before q; t is unchanged.
        const std::size_t q = p <= lengthR ? p : lengthR;
        std::size_t star = 0;
        for (std::size_t i = 1; i <= q; ++i)
            if (R(i) == '*') star = i;
        if (star == 0) return false;
        p = star;
        // Each retry consumes at least one text character, so more retries than text
        // characters plus one mean the matcher would never stop.
        if (++retries > lengthS + 1) std::abort();
    }
}

bool ReferenceFilter(const std::string& FILT, const std::string& WHERE) {
    if (FILT.empty()) return false;
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    const std::string filt = upper(FILT);
    const std::string where = upper(WHERE);
    if (filt.find_first_of("?*#") != std::string::npos) return !ReferenceMatch(where, filt);
    return where.find(filt) == std::string::npos;
}

}  // namespace zelvane::fuzz
