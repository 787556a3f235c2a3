#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// Comma- or tab-separated text as spreadsheets read and write it (RFC 4180). Cells are
// byte strings: any byte passes through, valid UTF-8 or not.
struct DelimitedFormat {
    char delimiter;
    std::string_view lineEnd;  // written after every row
};
inline constexpr DelimitedFormat kCsvFormat{',', "\r\n"};
inline constexpr DelimitedFormat kTsvFormat{'\t', "\n"};

// Rows as read, with the line of the text on which each row starts (from 1).
struct DelimitedTable {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lines;
};

// Appends one row. A cell is put in double quotes, with each double quote in it doubled,
// when it holds the delimiter or a line break, and in CSV also when it holds a double quote;
// in TSV also when it starts with one (so that it does not read as a quoted cell); and when
// it starts with the bytes of a UTF-8 byte order mark, which a reader skips at the start.
void AppendDelimitedRow(std::string& out, const std::vector<std::string_view>& cells,
                        const DelimitedFormat& format);

// Reads `text`. A row ends at LF, CR LF or a lone CR outside quotes; a final line end
// gives no further row, an empty line gives a row of one empty cell. A UTF-8 byte order mark
// at the start is skipped. A cell that starts with a double quote is quoted: it ends at the
// next double quote that is not doubled, which must be followed by the delimiter, a line end
// or the end of the text. A double quote inside an unquoted cell is taken as it is.
// Returns false and sets `error` ("line N: ...") for text that is not well formed.
bool ReadDelimited(std::string_view text, char delimiter, DelimitedTable& table,
                   std::string& error);

}  // namespace zelvane
