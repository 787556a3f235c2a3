#include "GridRows.h"

namespace zelvane {

const std::string& ColumnText(const TKComponent& c, int col) {
    switch (col) {
        case 0: return c.SheetName;
        case 1: return c.Reference;
        case 2: return c.Part;
        case 3: return c.Value;
        case 4: return c.Footpr;
        default: return c.UserField;
    }
}

std::string& ColumnText(TKComponent& c, int col) {
    return const_cast<std::string&>(ColumnText(static_cast<const TKComponent&>(c), col));
}

int GridRows::rowCount() const {
    return rows_.empty() || !valid() ? 2 : static_cast<int>(rows_.size()) + 1;
}

std::string_view GridRows::cell(int col, int row) const {
    if (col < 0 || col >= kGridColumns || row < 1) return {};
    if (!own_.empty()) {
        auto it = own_.find(key(col, row));
        if (it != own_.end()) return it->second;
    }
    if (!valid() || static_cast<std::size_t>(row) > rows_.size()) return {};
    return ColumnText(*rows_[static_cast<std::size_t>(row) - 1], col);
}

void GridRows::setCell(int col, int row, std::string text) {
    if (col < 0 || col >= kGridColumns || row < 1 || row >= rowCount()) return;
    own_[key(col, row)] = std::move(text);
}

void GridRows::keepShownText(const TKComponent& rec, int col) {
    if (!valid() || rec.Row < 1 || static_cast<std::size_t>(rec.Row) > rows_.size()) return;
    if (rows_[static_cast<std::size_t>(rec.Row) - 1] != &rec) return;
    own_.try_emplace(key(col, rec.Row), ColumnText(rec, col));
}

void GridRows::rebuild(Document& doc) {
    rows_.clear();
    own_.clear();
    doc_ = &doc;
    generation_ = doc.generation();
    doc.forEachComponent([&](TKComponent& c) {
        if (c.Included) {
            rows_.push_back(&c);
            c.Row = static_cast<int>(rows_.size());
        } else {
            c.Row = 0;
        }
    });
}

void GridRows::reset() {
    rows_.clear();
    own_.clear();
    doc_ = nullptr;
}

const TKComponent* GridRows::record(int row) const {
    if (!valid() || row < 1 || static_cast<std::size_t>(row) > rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(row) - 1];
}

}  // namespace zelvane
