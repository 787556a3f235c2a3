#include "ByteSearch.h"

#include <cstdint>

namespace zelvane {

namespace {

// A line end at `at`: an LF, or a CR without an LF after it.
bool IsLineEnd(std::string_view text, std::size_t at) {
    return text[at] == '\n' ||
           (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'));
}

}  // namespace

std::size_t CountLineEnds(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    std::size_t p = from;
#if defined(__SSE2__)
    // 16 bytes a step, each line end adding 1 to a byte counter of its own; the counters are
    // summed before any of them can pass 255. The bytes after a step's 16 are read as well,
    // to tell a lone CR from the CR of a CR LF.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    auto more = [&] { return to - p >= 16 && text.size() - p >= 17; };
    while (more()) {
        __m128i counters = zero;
        for (int step = 0; step < 255 && more(); ++step, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
            const __m128i after =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p + 1));
            const __m128i loneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(v, cr));
            counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; p < to; ++p)
        if (IsLineEnd(text, p)) ++count;
    return count;
}

}  // namespace zelvane
