#include "LineIndexer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane {

namespace {

constexpr std::size_t kBlock = 64;

// Bit i set where p[i] is LF or CR, for i from 0 to 63; `cr` whether any of them is a CR.
std::uint64_t LineEndMask(const char* p, bool& cr) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    __m128i anyCr = _mm_setzero_si128();
    for (std::size_t i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i isCr = _mm_cmpeq_epi8(bytes, crs);
        anyCr = _mm_or_si128(anyCr, isCr);
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), isCr);
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * i);
    }
    cr = _mm_movemask_epi8(anyCr) != 0;
#else
    cr = false;
    for (unsigned i = 0; i < kBlock; ++i) {
        if (p[i] == '\n' || p[i] == '\r') mask |= std::uint64_t{1} << i;
        cr |= p[i] == '\r';
    }
#endif
    return mask;
}

}  // namespace

LineIndexer::LineIndexer(std::string_view starts) {
    for (char c : starts) kinds_[static_cast<unsigned char>(c)] |= kKeep;
    kinds_['$'] |= kDollar;
}

void LineIndexer::reset() {
    cursor_ = {};
    scanned_ = 0;
}

// What the line from `start` to `end` is: kKeep and kDollar as its first byte says, nothing
// when it is empty. Arithmetic rather than branches: which lines are kept follows no pattern.
std::size_t LineIndexer::kindOf(const char* text, std::size_t start, std::size_t end) const {
    const std::size_t kind = kinds_[static_cast<unsigned char>(text[start])];
    return kind & (std::size_t{0} - static_cast<std::size_t>(end > start));
}

// Writes the line from `at.next` to `end` and counts it when it is kept; `lines` and
// `dollars` are those of this indexer, with room for it.
[[gnu::always_inline]] inline void LineIndexer::put(Cursor& at, const char* text, std::size_t end,
                                                    LineSpan* lines, std::uint32_t* dollars) const {
    lines[at.count] = {static_cast<std::uint32_t>(at.next),
                       static_cast<std::uint32_t>(end - at.next)};
    dollars[at.dollarCount] = static_cast<std::uint32_t>(at.count);
    const std::size_t kind = kindOf(text, at.next, end);
    const std::size_t keep = static_cast<std::size_t>(at.next == 0) | (kind & kKeep);
    at.dollarCount += keep & (kind >> 1);
    at.count += keep;
}

// Room for more than a block's worth of lines, so that putting one needs no check. There
// are never more lines that begin with '$' than lines.
void LineIndexer::makeRoom() {
    lines_.resize(2 * lines_.size() + 2 * kBlock);
    dollars_.resize(lines_.size());
}

// The 64 bytes at `at`, all of them before the text's last byte. The cursor in a local: the
// stores into the index could otherwise be taken to change it.
void LineIndexer::block(const char* text, std::size_t at) {
    if (lines_.size() - cursor_.count <= kBlock) makeRoom();
    bool cr = false;
    std::uint64_t ends = LineEndMask(text + at, cr);
    LineSpan* const lines = lines_.data();
    std::uint32_t* const dollars = dollars_.data();
    Cursor c = cursor_;
    if (!cr) {
        // Only LFs: each ends a line (the LF of a CR LF ends an empty one, never kept).
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends));
            put(c, text, end, lines, dollars);
            c.next = end + 1;
        }
    } else {
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends));
            if (end < c.next) continue;  // the LF of a CR LF
            put(c, text, end, lines, dollars);
            c.next = end + 1;
            if (text[end] == '\r' && text[c.next] == '\n') ++c.next;
        }
    }
    cursor_ = c;
}

void LineIndexer::feed(std::string_view text) {
    // A CR may pair with the byte after it: a block is only looked at once that byte is read.
    while (text.size() - scanned_ > kBlock) {
        block(text.data(), scanned_);
        scanned_ += kBlock;
    }
}

void LineIndexer::finish(std::string_view text, LineIndex& out) {
    feed(text);
    // Fewer than 65 bytes are left, so at most 65 lines.
    if (lines_.size() - cursor_.count <= kBlock) makeRoom();
    Cursor& c = cursor_;
    for (std::size_t at = scanned_; at < text.size(); ++at) {
        if ((text[at] != '\n' && text[at] != '\r') || at < c.next) continue;
        put(c, text.data(), at, lines_.data(), dollars_.data());
        c.next = at + 1;
        if (text[at] == '\r' && c.next < text.size() && text[c.next] == '\n') ++c.next;
    }
    scanned_ = text.size();
    if (c.next < text.size())  // a last line without a line end
        put(c, text.data(), text.size(), lines_.data(), dollars_.data());
    out.lines.assign(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(c.count));
    out.dollarLines.assign(dollars_.begin(),
                           dollars_.begin() + static_cast<std::ptrdiff_t>(c.dollarCount));
}

LineIndex IndexLines(std::string_view text, std::string_view starts) {
    LineIndexer indexer(starts);
    LineIndex out;
    indexer.finish(text, out);
    return out;
}

}  // namespace zelvane
