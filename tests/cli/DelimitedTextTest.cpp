/*
 * Checks both directions of the delimited text code: rows are written in comma and tab form,
 * compared with exact strings and read back, then hand-made texts are read for their rows or their
 * error. Read and Error use EXPECT, so a wrong outcome is recorded and the test goes on.
 */
#include "DelimitedText.h"

#include <gtest/gtest.h>

using namespace zelvane;

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Read(std::string_view text, char delimiter = ',') {
    DelimitedTable t;
    std::string error;
    EXPECT_TRUE(ReadDelimited(text, delimiter, t, error)) << error;
    return t.rows;
}

std::string Error(std::string_view text, char delimiter = ',') {
    DelimitedTable t;
    std::string error;
    EXPECT_FALSE(ReadDelimited(text, delimiter, t, error));
    return error;
}

}  // namespace

TEST(DelimitedText, WritesQuotesOnlyWhereNeeded) {
    struct Case {
        std::vector<std::string_view> cells;
        std::string csv;
        std::string tsv;
    };
    // Each format quotes for its own delimiter only: the comma in "a,b" forces quotes in the csv
    // text and none in the tsv text, and the tab does the reverse. A backslash escapes nothing;
    // the quote after it is still doubled.
    const std::vector<Case> cases = {
        {{"R1", "10k", ""}, "R1,10k,\r\n", "R1\t10k\t\n"},
        {{"a,b", "tab\there"}, "\"a,b\",tab\there\r\n", "a,b\t\"tab\there\"\n"},
        {{"say \\\"hi\\\"", "\"q"},
         "\"say \\\"\"hi\\\"\"\",\"\"\"q\"\r\n",
         "say \\\"hi\\\"\t\"\"\"q\"\n"},
        {{"two\nlines", "cr\r"}, "\"two\nlines\",\"cr\r\"\r\n", "\"two\nlines\"\t\"cr\r\"\n"},
        {{"10\xB5"
          "F"},
         "10\xB5"
         "F\r\n",
         "10\xB5"
         "F\n"},
        // A first cell that starts like a byte order mark is not read as one.
        {{"\xEF\xBB\xBFx"}, "\"\xEF\xBB\xBFx\"\r\n", "\"\xEF\xBB\xBFx\"\n"},
    };
    for (const Case& c : cases) {
        std::string csv, tsv;
        AppendDelimitedRow(csv, c.cells, kCsvFormat);
        AppendDelimitedRow(tsv, c.cells, kTsvFormat);
        EXPECT_EQ(csv, c.csv);
        EXPECT_EQ(tsv, c.tsv);
        const std::vector<std::string> expected(c.cells.begin(), c.cells.end());
        EXPECT_EQ(Read(csv, ','), Rows{expected});
        EXPECT_EQ(Read(tsv, '\t'), Rows{expected});
    }
}

TEST(DelimitedText, ReadsWhatSpreadsheetsWrite) {
    EXPECT_EQ(Read(""), Rows{});
    EXPECT_EQ(Read("a,b"), (Rows{{"a", "b"}}));
    // CRLF, a lone LF and a lone CR each end a row, and an empty line gives a row of one empty
    // cell.
    EXPECT_EQ(Read("a,b\r\nc,\n\nd\re"), (Rows{{"a", "b"}, {"c", ""}, {""}, {"d"}, {"e"}}));
    EXPECT_EQ(Read("\xEF\xBB\xBFx,y\n"), (Rows{{"x", "y"}}));
    EXPECT_EQ(Read("\"\",\"a\"\"b\"\n"), (Rows{{"", "a\"b"}}));
    EXPECT_EQ(Read("5\" disk,x"), (Rows{{"5\" disk", "x"}}));  // a quote inside a plain cell
    EXPECT_EQ(Read("a,"), (Rows{{"a", ""}}));
}

TEST(DelimitedText, ReportsMalformedTextWithItsLine) {
    EXPECT_EQ(Error("a\nb,\"open\nstill open"), "line 2: a quoted cell is not closed");
    EXPECT_EQ(Error("a\n\"x\"y,z"), "line 2: text after the closing quote of a cell");
    EXPECT_EQ(Error("\"multi\r\nline\"\r\n\"x\" ,"),
              "line 3: text after the closing quote of a cell");
}
