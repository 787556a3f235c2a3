#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zelvane {

// Where a line of a text starts and how many bytes it has, its line end left out.
struct LineSpan {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

// A line to be read that begins with '$': the lines that start and end blocks, which is all
// the loader looks for between blocks. What is needed to tell one from another, in the
// order of the lines, so that they are told apart without going back to the text.
struct DollarLine {
    std::uint32_t line = 0;  // where it is in LineIndex::lines
    std::uint32_t size = 0;
    std::uint64_t head = 0;  // its first 8 bytes as they lie in the text (then what follows)

    // True when the line has as many bytes as `text` and begins with its first 8 or fewer:
    // the line itself for a text of 8 bytes or fewer.
    bool looksLike(std::string_view text) const;
    friend bool operator==(const DollarLine&, const DollarLine&) = default;
};

// The lines of a text (under 4 GiB), cut as LineReader cuts them, that are to be read: the
// first line, and every other line that begins with one of a given set of bytes.
struct LineIndex {
    std::vector<LineSpan> lines;
    std::vector<DollarLine> dollarLines;  // those of `lines` that begin with '$'
};

inline bool DollarLine::looksLike(std::string_view text) const {
    return size == text.size() &&
           std::memcmp(&head, text.data(), std::min<std::size_t>(size, 8)) == 0;
}

// Builds a LineIndex while the text is being read, a piece at a time, so that each piece is
// indexed while its bytes are still in the cache: the line ends of 64 bytes at a time as
// the bits of a word, one test per line instead of a search whose length varies.
class LineIndexer {
  public:
    // Lines beginning with one of the bytes of `starts` (never a line end) are kept.
    explicit LineIndexer(std::string_view starts);

    // Starts on a new text.
    void reset();
    // `text` is the part of the text read so far (it only grows, from the same start):
    // indexes what of it can be, given that more may follow.
    void feed(std::string_view text);
    // `text` is the whole text: indexes the rest and puts the lines kept into `out`, in
    // memory of their own size (a file may wait a while to be taken).
    void finish(std::string_view text, LineIndex& out);

  private:
    struct Cursor {
        std::size_t count = 0;        // lines kept
        std::size_t dollarCount = 0;  // of them, lines that begin with '$'
        std::size_t next = 0;         // where the next line starts
    };
    void block(const char* text, std::size_t at);
    void put(Cursor& at, const char* text, std::size_t end, std::uint64_t head, LineSpan* lines,
             DollarLine* dollars) const;
    void makeRoom();

    static constexpr std::uint8_t kKeep = 1;    // a line that begins with this byte is kept
    static constexpr std::uint8_t kDollar = 2;  // a line that begins with it is a dollar line
    std::size_t kindOf(const char* text, std::size_t start, std::size_t end) const;

    std::array<std::uint8_t, 256> kinds_{};
    // Every line cut is written to `lines_`; the count only moves past the ones to keep,
    // so that which they are costs no branch. Their size is only room.
    std::vector<LineSpan> lines_;
    std::vector<DollarLine> dollars_;
    Cursor cursor_;
    std::size_t scanned_ = 0;  // the bytes before this have been looked at
};

// A whole text's lines at once.
LineIndex IndexLines(std::string_view text, std::string_view starts);

}  // namespace zelvane
