#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Columns.h"
#include "DelimitedText.h"
#include "Document.h"
#include "TKComponent.h"

namespace zelvane::cli {

// Writes the rows of `list` in TSV, CSV or JSON. A large table is formatted in blocks of
// rows, two blocks at a time on two threads where the machine has them; the blocks are
// written in row order, so the output is the same byte for byte.
class RowOutput {
  public:
    RowOutput(const Document& doc, std::vector<ColumnId> columns);

    void writeDelimited(std::ostream& out, const std::vector<const TKComponent*>& rows,
                        const DelimitedFormat& format) const;
    void writeJson(std::ostream& out, const std::vector<const TKComponent*>& rows) const;

  private:
    using Rows = std::vector<const TKComponent*>;
    // Appends the rows [begin, end) to `text`.
    using AppendRows = std::function<void(std::string& text, std::size_t begin, std::size_t end)>;

    void appendDelimited(std::string& text, const Rows& rows, std::size_t begin, std::size_t end,
                         const DelimitedFormat& format) const;
    void appendJson(std::string& text, const Rows& rows, std::size_t begin, std::size_t end) const;
    static void writeBlocks(std::ostream& out, std::size_t rowCount, const AppendRows& append);
    void prefetch(const Rows& rows, std::size_t r, std::size_t end) const;

    std::vector<ColumnId> columns_;
    std::vector<std::string> names_;
};

}  // namespace zelvane::cli
