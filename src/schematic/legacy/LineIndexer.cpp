#include "LineIndexer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane {

namespace {

constexpr std::size_t kBlock = 64;
// Bytes of a line's start kept for a line that begins with '$' (DollarLine::head).
constexpr std::size_t kHead = sizeof(std::uint64_t);

// The 8 bytes at `p`.
std::uint64_t Head(const char* p) {
    std::uint64_t head = 0;
    std::memcpy(&head, p, kHead);
    return head;
}

// The bytes of `text` from `at` on, 8 of them at most, the rest zero.
std::uint64_t HeadBefore(std::string_view text, std::size_t at) {
    std::uint64_t head = 0;
    if (at < text.size()) std::memcpy(&head, text.data() + at, std::min(kHead, text.size() - at));
    return head;
}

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

// Writes the line from `at.next` to `end` and counts it when it is kept; `head` is its first
// bytes, and `lines` and `dollars` are those of this indexer, with room for it.
[[gnu::always_inline]] inline void LineIndexer::put(Cursor& at, const char* text, std::size_t end,
                                                    std::uint64_t head, LineSpan* lines,
                                                    DollarLine* dollars) const {
    lines[at.count] = {static_cast<std::uint32_t>(at.next),
                       static_cast<std::uint32_t>(end - at.next)};
    dollars[at.dollarCount] = {static_cast<std::uint32_t>(at.count),
                               static_cast<std::uint32_t>(end - at.next), head};
    const std::size_t kind = kindOf(text, at.next, end);
    const std::size_t keep = static_cast<std::size_t>(at.next == 0) | (kind & kKeep);
    at.dollarCount += keep & (kind >> 1);
    at.count += keep;
}

// Room for more than a block's worth of lines, so that putting one needs no check. There
// are never more lines that begin with '$' than lines.
void LineIndexer::makeRoom() {
    lines_.resize(2 * lines_.size() + 4 * kBlock);
    dollars_.resize(lines_.size());
}

// The 64 bytes at `at`, with more than 8 bytes of the text after them (a CR may pair with
// the next byte, and the head of a line is read whole). The cursor in a local: the
// stores into the index could otherwise be taken to change it.
void LineIndexer::block(const char* text, std::size_t at) {
    if (lines_.size() - cursor_.count <= 2 * kBlock) makeRoom();
    bool cr = false;
    std::uint64_t ends = LineEndMask(text + at, cr);
    LineSpan* const lines = lines_.data();
    DollarLine* const dollars = dollars_.data();
    Cursor c = cursor_;
    if (!cr) {
        // Only LFs: each ends a line (the LF of a CR LF ends an empty one, never kept).
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends));
            put(c, text, end, Head(text + c.next), lines, dollars);
            c.next = end + 1;
        }
    } else {
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends));
            if (end < c.next) continue;  // the LF of a CR LF
            put(c, text, end, Head(text + c.next), lines, dollars);
            c.next = end + 1;
            if (text[end] == '\r' && text[c.next] == '\n') ++c.next;
        }
    }
    cursor_ = c;
}

void LineIndexer::feed(std::string_view text) {
    while (text.size() - scanned_ > kBlock + kHead) {
        block(text.data(), scanned_);
        scanned_ += kBlock;
    }
}

void LineIndexer::finish(std::string_view text, LineIndex& out) {
    feed(text);
    // Fewer than 73 bytes are left, so at most 73 lines.
    if (lines_.size() - cursor_.count <= 2 * kBlock) makeRoom();
    Cursor& c = cursor_;
    for (std::size_t at = scanned_; at < text.size(); ++at) {
        if ((text[at] != '\n' && text[at] != '\r') || at < c.next) continue;
        put(c, text.data(), at, HeadBefore(text, c.next), lines_.data(), dollars_.data());
        c.next = at + 1;
        if (text[at] == '\r' && c.next < text.size() && text[c.next] == '\n') ++c.next;
    }
    scanned_ = text.size();
    if (c.next < text.size())  // a last line without a line end
        put(c, text.data(), text.size(), HeadBefore(text, c.next), lines_.data(), dollars_.data());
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
