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
    swap(a.RefGroup, b.RefGroup);
    swap(a.Named, b.Named);
}

const std::string* FindNamedField(const TKComponent& c, std::uint32_t name) {
    for (const NamedField& f : c.Named)
        if (f.name == name) return &f.text;
    return nullptr;
}

void SetNamedField(TKComponent& c, std::uint32_t name, std::string text) {
    for (NamedField& f : c.Named) {
        if (f.name == name) {
            f.text = std::move(text);
            return;
        }
    }
    c.Named.push_back({name, std::move(text)});
}

void Document::clear() {
    refNumbers_.clear();
    firstHolder_.clear();
    numbersValid_ = false;
    compHead_ = nullptr;
    sheetHead_ = nullptr;
    compStore_.clear();
    sheetStore_.clear();
    fieldNames_.clear();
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
    numbersValid_ = false;
    return &c;
}

// References are never edited, so a number stays with its text, and the texts with their
// numbers move together, until records are added.
void Document::numberReferences() const {
    refNumbers_.clear();
    refNumbers_.reserve(compStore_.size());
    for (PKComponent c = compHead_; c; c = c->ps) {
        auto [it, added] =
            refNumbers_.try_emplace(c->Reference, static_cast<std::uint32_t>(refNumbers_.size()));
        c->RefGroup = it->second;
    }
    numbersValid_ = true;
    findFirstHolders();
}

void Document::findFirstHolders() const {
    firstHolder_.assign(refNumbers_.size(), nullptr);
    for (PKComponent c = compHead_; c; c = c->ps)
        if (!firstHolder_[c->RefGroup]) firstHolder_[c->RefGroup] = c;
}

void Document::orderChanged() {
    if (numbersValid_) findFirstHolders();
}

PKComponent Document::findComponent(std::string_view ref) const {
    if (!numbersValid_) numberReferences();
    auto it = refNumbers_.find(ref);
    return it == refNumbers_.end() ? nullptr : firstHolder_[it->second];
}

PKSheet Document::findSheet(std::string_view name) const {
    for (PKSheet s = sheetHead_; s; s = s->ps)
        if (s->SheetName == name) return s;
    return nullptr;
}

}  // namespace zelvane
