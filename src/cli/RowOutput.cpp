#include "RowOutput.h"

#include <algorithm>
#include <future>
#include <string_view>
#include <system_error>
#include <thread>

#include "CliColumns.h"
#include "JsonText.h"

namespace zelvane::cli {

namespace {

// Rows per block: large enough that starting a thread per pair of blocks costs nothing to
// speak of, small enough that two formatted blocks take little memory.
constexpr std::size_t kBlockRows = 8192;

void Write(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

RowOutput::RowOutput(const Document& doc, std::vector<ColumnId> columns)
    : columns_(std::move(columns)) {
    names_.reserve(columns_.size());
    for (ColumnId c : columns_) names_.push_back(ColumnName(doc, c));
}

void RowOutput::writeDelimited(std::ostream& out, const std::vector<const TKComponent*>& rows,
                               const DelimitedFormat& format) const {
    std::string header;
    AppendDelimitedRow(header, std::vector<std::string_view>(names_.begin(), names_.end()), format);
    Write(out, header);
    writeBlocks(out, rows.size(), [&](std::string& text, std::size_t begin, std::size_t end) {
        appendDelimited(text, rows, begin, end, format);
    });
}

void RowOutput::writeJson(std::ostream& out, const std::vector<const TKComponent*>& rows) const {
    out << '[';
    writeBlocks(out, rows.size(), [&](std::string& text, std::size_t begin, std::size_t end) {
        appendJson(text, rows, begin, end);
    });
    out << (rows.empty() ? "]\n" : "\n]\n");
}

// Sorted rows lie far apart in memory: the records a few rows ahead, and the texts of the
// next rows, are asked for while this row is written.
void RowOutput::prefetch(const Rows& rows, std::size_t r, std::size_t end) const {
    constexpr std::size_t kRecordsAhead = 8;
    constexpr std::size_t kTextsAhead = 4;
    if (r + kRecordsAhead < end) {
        // Every cache line of the record: its texts and named fields lie across them.
        const char* record = reinterpret_cast<const char*>(rows[r + kRecordsAhead]);
        for (std::size_t line = 0; line < sizeof(TKComponent); line += 64)
            __builtin_prefetch(record + line);
    }
    if (r + kTextsAhead < end) {
        const TKComponent& c = *rows[r + kTextsAhead];
        __builtin_prefetch(c.Named.data());
        for (ColumnId column : columns_)
            if (!IsNamedColumn(column)) __builtin_prefetch(CellText(c, column).data());
    }
}

void RowOutput::appendDelimited(std::string& text, const Rows& rows, std::size_t begin,
                                std::size_t end, const DelimitedFormat& format) const {
    std::vector<std::string_view> cells(columns_.size());
    for (std::size_t r = begin; r < end; ++r) {
        prefetch(rows, r, end);
        for (std::size_t i = 0; i < columns_.size(); ++i)
            cells[i] = CellText(*rows[r], columns_[i]);
        AppendDelimitedRow(text, cells, format);
    }
}

void RowOutput::appendJson(std::string& text, const Rows& rows, std::size_t begin,
                           std::size_t end) const {
    for (std::size_t r = begin; r < end; ++r) {
        prefetch(rows, r, end);
        text += r == 0 ? "\n{" : ",\n{";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0) text += ',';
            AppendJsonString(text, names_[i]);
            text += ':';
            AppendJsonString(text, CellText(*rows[r], columns_[i]));
        }
        text += '}';
    }
}

// Formats block after block and writes each as soon as it and the blocks before it are
// done. With two threads, the next block is formatted on the second thread meanwhile; the
// document is only read.
void RowOutput::writeBlocks(std::ostream& out, std::size_t rowCount, const AppendRows& append) {
    const bool twoThreads = std::thread::hardware_concurrency() > 1 && rowCount > kBlockRows;
    auto formatted = [&](std::size_t begin, std::size_t end) {
        std::string text;
        append(text, begin, end);
        return text;
    };
    for (std::size_t begin = 0; begin < rowCount;) {
        const std::size_t mid = std::min(rowCount, begin + kBlockRows);
        std::size_t end = twoThreads ? std::min(rowCount, mid + kBlockRows) : mid;
        std::future<std::string> next;
        if (mid < end) {
            try {
                next = std::async(std::launch::async, formatted, mid, end);
            } catch (const std::system_error&) {
                end = mid;  // no thread to be had: this pass formats one block
            }
        }
        Write(out, formatted(begin, mid));
        if (next.valid()) Write(out, next.get());
        begin = end;
    }
}

}  // namespace zelvane::cli
