#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "IoError.h"
#include "LineReader.h"

using namespace zelvane;

namespace {

// Reads everything through a source that hands out at most `chunk` bytes per read, so
// line ends are split across reads. With `first`, only the lines that begin with it.
std::vector<std::string> Lines(const std::string& bytes, std::size_t chunk, char first = 0) {
    std::size_t at = 0;
    LineReader in(
        [&](char* buf, std::size_t size) -> ssize_t {
            std::size_t n = std::min({size, chunk, bytes.size() - at});
            std::memcpy(buf, bytes.data() + at, n);
            at += n;
            return static_cast<ssize_t>(n);
        },
        "mem");
    std::vector<std::string> out;
    for (;;) {
        if (first != 0) in.skipLinesNotStartingWith(first);
        if (in.atEnd()) break;
        out.emplace_back(in.readLine());
    }
    EXPECT_EQ(in.readLine(), "");  // reading at the end yields an empty line
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(LineReader, EndsLinesAtLfCrLfAndLoneCrWhereverReadsSplitThem) {
    struct Case {
        std::string bytes;
        V lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\rb", {"a", "b"}},
        {"a\n\n", {"a", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb\r\n", {"a", "", "b"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {1u, 2u, 3u, 1000u}) {
            EXPECT_EQ(Lines(c.bytes, chunk), c.lines) << "chunk " << chunk;
        }
    }
}

// Lines of every length from 0 to 40 bytes (across the 16-byte steps of the scan), with
// all three line ends, read whole and split at reads of several sizes.
TEST(LineReader, FindsEveryLineEndWhateverTheLineLengthsAndReads) {
    std::mt19937 random(7);
    std::string bytes;
    V expected;
    const char* const ends[] = {"\n", "\r\n", "\r"};
    std::size_t end = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string line(random() % 41, 'a');
        for (char& c : line) c = static_cast<char>(' ' + random() % 90);
        // After a lone CR, an empty line ended by LF would make a CR LF.
        if (end == 2 && line.empty()) line = "b";
        expected.push_back(line);
        end = random() % 3;
        bytes += line + ends[end];
    }
    expected.emplace_back("tail without end");
    bytes += expected.back();
    // Passing over the lines that do not begin with '$' (a byte the random lines hold at
    // their start and within).
    V dollarLines;
    for (const std::string& line : expected)
        if (line.starts_with('$')) dollarLines.push_back(line);
    ASSERT_GT(dollarLines.size(), 20u);
    for (std::size_t chunk : {1u, 7u, 16u, 17u, 4096u, 1000000u}) {
        EXPECT_EQ(Lines(bytes, chunk), expected) << "chunk " << chunk;
        EXPECT_EQ(Lines(bytes, chunk, '$'), dollarLines) << "chunk " << chunk;
        EXPECT_EQ(Lines("$a\r$b\n$c\r\nd$\r\n$", chunk, '$'), (V{"$a", "$b", "$c", "$"}));
    }

    // A file read whole, with the index of the lines to read: the first line and those
    // that begin with one of the given bytes, nothing else; skipping works the same.
    auto indexed = [&](const std::string& text, std::string_view starts, char first) {
        FileBytes file;
        file.bytes = NewByteBlock(text.size());
        std::copy(text.begin(), text.end(), file.bytes.get());
        file.size = text.size();
        file.index = IndexLines(text, starts);
        LineReader in(std::move(file));
        V out;
        for (;;) {
            if (first != 0 && !out.empty()) in.skipLinesNotStartingWith(first);
            if (in.atEnd()) break;
            out.emplace_back(in.readLine());
        }
        EXPECT_EQ(in.readLine(), "");
        return out;
    };
    V wanted = {expected.front()};
    for (std::size_t i = 1; i < expected.size(); ++i)
        if (!expected[i].empty() &&
            std::string_view("$FLT").find(expected[i][0]) != std::string_view::npos)
            wanted.push_back(expected[i]);
    EXPECT_EQ(indexed(bytes, "$FLT", 0), wanted);
    dollarLines.insert(dollarLines.begin(), expected.front());
    EXPECT_EQ(indexed(bytes, "$FLT", '$'), dollarLines);
    // Indexed as the file is read, a piece at a time, by one indexer used again and again:
    // the same index as of the whole text at once.
    const LineIndex whole = IndexLines(bytes, "$FLT");
    LineIndexer indexer("$FLT");
    for (std::size_t piece : {1u, 63u, 64u, 65u, 4096u}) {
        indexer.reset();
        for (std::size_t read = 0; read < bytes.size();) {
            read += std::min(piece, bytes.size() - read);
            indexer.feed(std::string_view(bytes).substr(0, read));
        }
        LineIndex fed;
        indexer.finish(bytes, fed);
        EXPECT_EQ(fed.lines, whole.lines) << "piece " << piece;
        EXPECT_EQ(fed.dollarLines, whole.dollarLines) << "piece " << piece;
    }
    // A CR LF across the indexer's 64-byte steps, with lines ended by LF alone around it.
    for (std::size_t before : {62u, 63u, 64u, 127u}) {
        const std::string text =
            std::string(before, 'x') + "\r\n$a\n$b\n" + std::string(70, 'y') + "\n$c";
        EXPECT_EQ(indexed(text, "$", 0), (V{std::string(before, 'x'), "$a", "$b", "$c"})) << before;
    }
    EXPECT_EQ(indexed("", "$", 0), V{});
    EXPECT_EQ(indexed("\n", "$", 0), V{""});
    EXPECT_EQ(indexed("x\r\n\r\n$a\r", "$", 0), (V{"x", "$a"}));
}

TEST(LineReader, TakesLinesLongerThanItsBuffer) {
    std::string longLine(3 * 1024 * 1024 + 17, 'x');
    V lines = Lines(longLine + "\r\nend", 100000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], "end");
}

TEST(LineReader, ReportsOpenAndReadFailuresWithTheSystemText) {
    EXPECT_THROW(LineReader("/nonexistent/zelvane/x.sch"), IoError);
    LineReader dir("/");
    try {
        dir.atEnd();
        FAIL() << "reading a directory must fail";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
}
