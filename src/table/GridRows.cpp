/*
 * Serves cells from two layers: a text written since the last rebuild comes first, and otherwise
 * the text is read from the record behind the row. Record pointers are followed only while the
 * document's generation equals the one noted by rebuild; after that, record gives nullptr and
 * rowCount falls back to 2.
 */
#include "GridRows.h"

namespace zelvane {

void GridRows::setColumns(std::vector<ColumnId> columns) {
    columns_ = std::move(columns);
    // Own texts are filed by view position, so they cannot outlive a change of columns. The rows
    // stay.
    own_.assign(columns_.size(), {});
    texts_.clear();
}

ColumnId GridRows::columnId(int col) const {
    if (col < 0 || col >= columnCount()) return -1;
    return columns_[static_cast<std::size_t>(col)];
}

int GridRows::columnOf(ColumnId id) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == id) return static_cast<int>(i);
    return -1;
}

int GridRows::rowCount() const {
    return rows_.empty() || !valid() ? 2 : static_cast<int>(rows_.size()) + 1;
}

std::string_view GridRows::cell(int col, int row) const {
    if (col < 0 || col >= columnCount() || row < 1) return {};
    const auto index = static_cast<std::size_t>(row) - 1;
    const std::vector<std::uint32_t>& own = own_[static_cast<std::size_t>(col)];
    // Looked up before the generation test, so a written text still shows when the records can no
    // longer be read.
    if (index < own.size() && own[index] != 0) return texts_[own[index] - 1];
    if (!valid() || index >= rows_.size()) return {};
    return ColumnText(*rows_[index], columnId(col));
}

std::uint32_t* GridRows::ownEntry(int col, int row) {
    // The bound is rowCount, so the one empty row of a table without components can hold a text
    // too.
    if (col < 0 || col >= columnCount() || row < 1 || row >= rowCount()) return nullptr;
    std::vector<std::uint32_t>& own = own_[static_cast<std::size_t>(col)];
    const auto rows = static_cast<std::size_t>(rowCount() - 1);
    if (own.size() < rows) own.resize(rows, 0);
    return &own[static_cast<std::size_t>(row) - 1];
}

void GridRows::setCell(int col, int row, std::string text) {
    if (std::uint32_t* entry = ownEntry(col, row)) {
        // Writing a cell again adds another text; the earlier one stays in the deque until
        // clearOwn.
        texts_.push_back(std::move(text));
        *entry = static_cast<std::uint32_t>(texts_.size());
    }
}

void GridRows::setCells(int col, int top, int bottom, const std::string& text) {
    bool kept = false;
    for (int row = top; row <= bottom; ++row) {
        std::uint32_t* entry = ownEntry(col, row);
        if (!entry) continue;
        // Stored at the first writable row, so a range wholly outside the table adds no text.
        if (!kept) texts_.push_back(text);
        kept = true;
        *entry = static_cast<std::uint32_t>(texts_.size());
    }
}

void GridRows::clearOwn() {
    texts_.clear();
    for (std::vector<std::uint32_t>& own : own_) own.clear();
}

void GridRows::rebuild(Document& doc, std::vector<PKComponent> included) {
    rows_ = std::move(included);
    clearOwn();
    doc_ = &doc;
    generation_ = doc.generation();
}

void GridRows::reset() {
    rows_.clear();
    clearOwn();
    doc_ = nullptr;
}

const TKComponent* GridRows::record(int row) const {
    if (!valid() || row < 1 || static_cast<std::size_t>(row) > rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(row) - 1];
}

}  // namespace zelvane
