#include "SexprScan.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZELVANE_SCAN_AVX2 1
#endif

namespace zelvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// How far ahead of a pass over a list its bytes are asked for.
constexpr std::size_t kAhead = 2048;

// A control byte that only a quoted text may hold: below a space, but not a blank.
bool IsStrayControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

#if defined(__SSE2__)
// One bit per byte of the 64 at `p` that is '(', ')', '"' or a stray control byte.
std::uint64_t StopBytes(const char* p) {
    const __m128i open = _mm_set1_epi8('(');
    const __m128i close = _mm_set1_epi8(')');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
        const __m128i blank = _mm_or_si128(
            _mm_cmpeq_epi8(v, tab), _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, del)),
                         _mm_andnot_si128(blank, control)));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                << (16 * k);
    }
    return mask;
}

struct Sse2Stops {
    static std::uint64_t at(const char* p) { return StopBytes(p); }
};
#endif

#if defined(ZELVANE_SCAN_AVX2)
// StopBytes with AVX2, each byte classed by its two halves (a table lookup for each, which
// must agree): '(', ')' and '"' (high half 2), control bytes but tab, LF and CR (high half 0
// or 1), DEL (7). A byte of 0x80 or more finds nothing in the first table.
struct Avx2Stops {
    [[gnu::target("avx2")]] static std::uint64_t at(const char* p) {
        const __m256i low =
            _mm256_setr_epi8(0x06, 0x06, 0x07, 0x06, 0x06, 0x06, 0x06, 0x06, 0x07, 0x05, 0x04, 0x06,
                             0x06, 0x04, 0x06, 0x0E, 0x06, 0x06, 0x07, 0x06, 0x06, 0x06, 0x06, 0x06,
                             0x07, 0x05, 0x04, 0x06, 0x06, 0x04, 0x06, 0x0E);
        const __m256i high =
            _mm256_setr_epi8(0x02, 0x04, 0x01, 0, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x04,
                             0x01, 0, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i zero = _mm256_setzero_si256();
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            const __m256i byLow = _mm256_shuffle_epi8(low, v);
            const __m256i byHigh =
                _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
            const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(byLow, byHigh), zero);
            mask |=
                static_cast<std::uint64_t>(~static_cast<std::uint32_t>(_mm256_movemask_epi8(none)))
                << (32 * k);
        }
        return mask;
    }
};

// Whether this processor has AVX2 (and the system keeps its registers).
bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
#endif

// The width the scans use (zero, SSE2, until set at the program's start).
ScanWidth gWidth = WidestScan();

}  // namespace

std::size_t EndOfQuotedText(std::string_view text, std::size_t at) {
    const std::size_t size = text.size();
    std::size_t p = at + 1;
#if defined(__SSE2__)
    // Up to the first quote, backslash or line end, 16 bytes at a time.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (size - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            p += static_cast<std::size_t>(__builtin_ctz(mask));
            break;
        }
        p += 16;
    }
#endif
    for (; p < size; ++p) {
        const char c = text[p];
        if (c == '"') return p + 1;
        if (c == '\n' || c == '\r') return npos;
        if (c == '\\' && p + 1 < size && text[p + 1] != '\n' && text[p + 1] != '\r') ++p;
    }
    return npos;
}

namespace {

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// HeadMayBe, once the byte after the '(' has not ruled it out.
bool HeadFromHereMayBe(std::string_view text, std::size_t at, std::string_view name) {
    while (at < text.size() && IsBlankByte(text[at])) ++at;
    const bool quoted = at < text.size() && text[at] == '"';
    if (quoted) ++at;
    if (text.substr(at, name.size()) != name) return false;
    at += name.size();
    if (at == text.size()) return true;
    const auto next = static_cast<unsigned char>(text[at]);
    if (quoted) return next == '"';
    return next <= 0x20 || next == 0x7F || next == '(' || next == ')' || next == '"';
}

// A list whose '(' is just before `at` may have the head `name`: bare, or between quotes
// (which a reader's head() takes the same way). Most lists' heads differ in their first byte.
inline bool HeadMayBe(std::string_view text, std::size_t at, std::string_view name) {
    if (at < text.size() && text[at] != name[0] && text[at] != '"' && !IsBlankByte(text[at]))
        return false;
    return HeadFromHereMayBe(text, at, name);
}

// EndOfSkippedList (`depth` 1), or EndOfListWatching (`watch` looked for among the lists
// directly inside the outer list, at depth 1, `found` set where one begins); 64 bytes at a
// time by `Stops::at`.
template <bool kWatch, class Stops>
std::size_t PassOverWith(std::string_view text, std::size_t from, std::size_t depth,
                         std::string_view watch, std::size_t* found) {
    std::size_t pos = from;
    const std::size_t size = text.size();
#if defined(__SSE2__)
    while (size - pos >= 64) {
        // A parse goes through the text from its start to its end, most of it passed over
        // here: the bytes some way ahead are asked for now, as the processor's own guess
        // does not reach across into the next page of memory in time.
        if (size - pos > kAhead) __builtin_prefetch(text.data() + pos + kAhead);
        std::uint64_t mask = Stops::at(text.data() + pos);
        bool moved = false;
        while (mask != 0) {
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctzll(mask));
            const char c = text[at];
            if (c == '(') {
                if constexpr (kWatch) {
                    if (depth == 1 && HeadMayBe(text, at + 1, watch)) {
                        *found = at;
                        return npos;
                    }
                }
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return at + 1;
            } else if (c == '"') {
                const std::size_t end = EndOfQuotedText(text, at);
                if (end == npos) return npos;
                if (end - pos >= 64) {  // the text runs into the next block: go on after it
                    pos = end;
                    moved = true;
                    break;
                }
                mask &= ~std::uint64_t{0} << (end - pos);
                continue;
            } else {
                return npos;
            }
            mask &= mask - 1;
        }
        if (!moved) pos += 64;
    }
#endif
    while (pos < size) {
        const char c = text[pos];
        if (c == '(') {
            if constexpr (kWatch) {
                if (depth == 1 && HeadMayBe(text, pos + 1, watch)) {
                    *found = pos;
                    return npos;
                }
            }
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) return pos + 1;
        } else if (c == '"') {
            pos = EndOfQuotedText(text, pos);
            if (pos == npos) return npos;
            continue;
        } else if (IsStrayControl(static_cast<unsigned char>(c))) {
            return npos;
        }
        ++pos;
    }
    return npos;
}

#if defined(__SSE2__)
template <bool kWatch>
std::size_t PassOverSse2(std::string_view text, std::size_t from, std::size_t depth,
                         std::string_view watch, std::size_t* found) {
    return PassOverWith<kWatch, Sse2Stops>(text, from, depth, watch, found);
}
#endif

#if defined(ZELVANE_SCAN_AVX2)
template <bool kWatch>
[[gnu::target("avx2"), gnu::flatten]] std::size_t PassOverAvx2(std::string_view text,
                                                               std::size_t from, std::size_t depth,
                                                               std::string_view watch,
                                                               std::size_t* found) {
    return PassOverWith<kWatch, Avx2Stops>(text, from, depth, watch, found);
}
#endif

template <bool kWatch>
std::size_t PassOver(std::string_view text, std::size_t from, std::size_t depth,
                     std::string_view watch, std::size_t* found) {
#if defined(ZELVANE_SCAN_AVX2)
    if (gWidth == ScanWidth::Avx2) return PassOverAvx2<kWatch>(text, from, depth, watch, found);
#endif
#if defined(__SSE2__)
    return PassOverSse2<kWatch>(text, from, depth, watch, found);
#else
    return PassOverWith<kWatch, void>(text, from, depth, watch, found);
#endif
}

}  // namespace

ScanWidth WidestScan() {
#if defined(ZELVANE_SCAN_AVX2)
    static const bool avx2 = HasAvx2();
    if (avx2) return ScanWidth::Avx2;
#endif
    return ScanWidth::Sse2;
}

void SetScanWidth(ScanWidth width) {
    gWidth = width == ScanWidth::Avx2 ? WidestScan() : ScanWidth::Sse2;
}

std::size_t EndOfSkippedList(std::string_view text, std::size_t from) {
    return PassOver<false>(text, from, 1, {}, nullptr);
}

std::size_t EndOfListWatching(std::string_view text, std::size_t from, std::size_t depth,
                              std::string_view head, std::size_t& found) {
    found = npos;
    return PassOver<true>(text, from, depth, head, &found);
}

std::size_t EndOfListAround(std::string_view text, std::size_t from, std::size_t& laterId) {
    return EndOfListWatching(text, from, 2, "id", laterId);
}

}  // namespace zelvane
