#include "FileBytes.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane {

namespace {

// Bit i set where p[i] is LF or CR, for i from 0 to 63.
std::uint64_t LineEndMask(const char* p) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (std::size_t i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * i);
    }
#else
    for (unsigned i = 0; i < 64; ++i)
        if (p[i] == '\n' || p[i] == '\r') mask |= std::uint64_t{1} << i;
#endif
    return mask;
}

// Cuts lines as LineReader does, given every LF and CR in order.
class LineCutter {
  public:
    LineCutter(std::string_view text, std::string_view starts, std::vector<LineSpan>& every)
        : text_(text), lines_(every) {
        for (char c : starts) wanted_[static_cast<unsigned char>(c)] = true;
    }

    // An LF or CR at `at`.
    void lineEnd(std::size_t at) {
        if (at < next_) return;  // the LF of a CR LF
        take(at);
        next_ = at + 1;
        if (text_[at] == '\r' && next_ < text_.size() && text_[next_] == '\n') ++next_;
    }

    // The lines kept, in a block of their own size: a file may wait a while to be read.
    void finish(std::vector<LineSpan>& kept) {
        if (next_ < text_.size()) take(text_.size());  // a last line without a line end
        kept.assign(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count_));
    }

  private:
    // Every line is written; the count only moves past the ones to keep, so that which
    // they are costs no branch.
    void take(std::size_t end) {
        if (count_ == lines_.size()) lines_.resize(2 * lines_.size() + 256);
        lines_[count_] = {static_cast<std::uint32_t>(next_),
                          static_cast<std::uint32_t>(end - next_)};
        const bool keep =
            (next_ == 0) | ((end > next_) & wanted_[static_cast<unsigned char>(text_[next_])]);
        count_ += keep ? 1 : 0;
    }

    std::string_view text_;
    std::array<bool, 256> wanted_{};
    std::vector<LineSpan>& lines_;  // its size is only room: count_ says what is written
    std::size_t count_ = 0;         // lines kept
    std::size_t next_ = 0;          // where the next line starts
};

}  // namespace

// The line ends of 64 bytes at a time as the bits of a word: one test per line instead of a
// search whose length varies from line to line.
std::vector<LineSpan> IndexLines(std::string_view text, std::string_view starts) {
    std::vector<LineSpan> every;
    std::vector<LineSpan> lines;
    IndexLines(text, starts, every, lines);
    return lines;
}

void IndexLines(std::string_view text, std::string_view starts, std::vector<LineSpan>& every,
                std::vector<LineSpan>& lines) {
    LineCutter cutter(text, starts, every);
    std::size_t block = 0;
    for (; text.size() - block >= 64; block += 64) {
        for (std::uint64_t mask = LineEndMask(text.data() + block); mask != 0; mask &= mask - 1)
            cutter.lineEnd(block + static_cast<std::size_t>(__builtin_ctzll(mask)));
    }
    for (std::size_t at = block; at < text.size(); ++at)
        if (text[at] == '\n' || text[at] == '\r') cutter.lineEnd(at);
    cutter.finish(lines);
}

}  // namespace zelvane
