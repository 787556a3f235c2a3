#include "Document.h"

#include <utility>

namespace zelvane {

void ExchangeContents(TKComponent& a, TKComponent& b) noexcept {
    using std::swap;
    swap(a.SheetName, b.SheetName);
    swap(a.Reference, b.Reference);
    swap(a.Part, b.Part);
    swap(a.Value, b.Value);
    swap(a.Footpr, b.Footpr);
    swap(a.UserField, b.UserField);
    swap(a.Modified, b.Modified);
    swap(a.Source, b.Source);
}

void Document::clear() {
    refIndex_.clear();
    indexValid_ = false;
    compHead_ = nullptr;
    sheetHead_ = nullptr;
    compStore_.clear();
    sheetStore_.clear();
    ++generation_;
}

PKSheet Document::insertSheet(std::string sheetName, std::string fileName) {
    TKSheet& s = sheetStore_.emplace_back();
    s.SheetName = std::move(sheetName);
    s.FileName = std::move(fileName);
    s.ps = sheetHead_;
    sheetHead_ = &s;
    return &s;
}

PKComponent Document::insertComponent(PKSheet sheet) {
    TKComponent& c = compStore_.emplace_back();
    if (sheet) c.SheetName = sheet->SheetName;
    c.Source = sheet;
    c.ps = compHead_;
    compHead_ = &c;
    indexValid_ = false;
    return &c;
}

void Document::rebuildIndex() const {
    refIndex_.clear();
    refIndex_.reserve(compStore_.size());
    for (PKComponent c = compHead_; c; c = c->ps) refIndex_.try_emplace(c->Reference, c);
    indexValid_ = true;
}

PKComponent Document::findComponent(std::string_view ref) const {
    if (!indexValid_) rebuildIndex();
    auto it = refIndex_.find(ref);
    return it == refIndex_.end() ? nullptr : it->second;
}

PKSheet Document::findSheet(std::string_view name) const {
    for (PKSheet s = sheetHead_; s; s = s->ps)
        if (s->SheetName == name) return s;
    return nullptr;
}

}  // namespace zelvane
