#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane {

// The first byte in [from, to) that is `a` or `b`, or `to` when there is none; 16 bytes
// per step where SSE2 is there.
inline const char* FindEitherByte(const char* from, const char* to, char a, char b) {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (; to - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0)
            return from + __builtin_ctz(mask);
    }
#endif
    while (from < to && *from != a && *from != b) ++from;
    return from;
}

// The first `c` in [from, to) that begins a line, the byte before it being LF or CR (also
// the byte at from[-1], which must be there); `to` when there is none. The byte is searched
// for, not the line ends.
inline const char* FindAtLineStart(const char* from, const char* to, char c) {
    for (const char* at = from; at < to; ++at) {
        at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(to - at)));
        if (at == nullptr) return to;
        if (at[-1] == '\n' || at[-1] == '\r') return at;
    }
    return to;
}

// The line ends in [from, to): each LF, and each CR that no LF follows (looked for also at
// `to`). 16 bytes a step where SSE2 is there.
std::size_t CountLineEnds(std::string_view text, std::size_t from, std::size_t to);

}  // namespace zelvane
