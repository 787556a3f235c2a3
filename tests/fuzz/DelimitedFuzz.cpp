// Reading and writing comma- and tab-separated text. Any input either reads or is refused
// without a crash; what reads, written out and read again, gives the same rows; and rows
// cut from the input (cells split at 0x1F, rows at 0x1E), written out, read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DelimitedText.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Write(const Rows& rows, const zelvane::DelimitedFormat& format) {
    std::string out;
    for (const auto& row : rows) zelvane::AppendDelimitedRow(out, {row.begin(), row.end()}, format);
    return out;
}

void CheckRoundTrip(const Rows& rows, const zelvane::DelimitedFormat& format) {
    zelvane::DelimitedTable back;
    std::string error;
    if (!zelvane::ReadDelimited(Write(rows, format), format.delimiter, back, error)) std::abort();
    if (back.rows != rows) std::abort();
}

Rows Cut(const std::string& input) {
    Rows rows(1, std::vector<std::string>(1));
    for (char c : input) {
        if (c == '\x1E')
            rows.emplace_back(1);
        else if (c == '\x1F')
            rows.back().emplace_back();
        else
            rows.back().back() += c;
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const zelvane::DelimitedFormat& format : {zelvane::kCsvFormat, zelvane::kTsvFormat}) {
        zelvane::DelimitedTable table;
        std::string error;
        if (zelvane::ReadDelimited(input, format.delimiter, table, error)) {
            if (table.lines.size() != table.rows.size()) std::abort();
            CheckRoundTrip(table.rows, format);
        } else if (error.empty()) {
            std::abort();
        }
        CheckRoundTrip(Cut(input), format);
    }
    return 0;
}
