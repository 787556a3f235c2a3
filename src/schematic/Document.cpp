#include "Document.h"

#include <utility>

namespace zelvane {

// MoveContents below moves the same fields: keep the two lists alike.
void ExchangeContents(TKComponent& a, TKComponent& b) noexcept {
    using std::swap;
    swap(a.SheetName, b.SheetName);
    swap(a.Reference, b.Reference);
    swap(a.Part, b.Part);
    swap(a.Value, b.Value);
    swap(a.Footpr, b.Footpr);
    swap(a.UserField, b.UserField);
    swap(a.Modified, b.Modified);
    swap(a.InRootList, b.InRootList);
    swap(a.Source, b.Source);
    swap(a.Serial, b.Serial);
    swap(a.Block, b.Block);
    swap(a.Stamp, b.Stamp);
    swap(a.Twin, b.Twin);
    swap(a.Unit, b.Unit);
    swap(a.Named, b.Named);
}

void MoveContents(TKComponent& to, TKComponent& from) noexcept {
    to.SheetName = std::move(from.SheetName);
    to.Reference = std::move(from.Reference);
    to.Part = std::move(from.Part);
    to.Value = std::move(from.Value);
    to.Footpr = std::move(from.Footpr);
    to.UserField = std::move(from.UserField);
    to.Modified = from.Modified;
    to.InRootList = from.InRootList;
    to.Source = from.Source;
    to.Serial = from.Serial;
    to.Block = from.Block;
    to.Stamp = std::move(from.Stamp);
    to.Twin = from.Twin;
    to.Unit = from.Unit;
    to.Named = std::move(from.Named);
}

std::string InstanceId(const TKComponent& c) {
    std::string id = c.Source ? c.Source->Path : std::string("/");
    id += c.Stamp.view();
    if (c.Twin > 0) {
        id += '#';
        id += std::to_string(c.Twin + 1);
    }
    return id;
}

const RecordText* FindNamedField(const TKComponent& c, std::uint32_t name) {
    for (const NamedField& f : c.Named)
        if (f.name == name) return &f.text;
    return nullptr;
}

void SetNamedField(TKComponent& c, std::uint32_t name, RecordText text) {
    for (NamedField& f : c.Named) {
        if (f.name == name) {
            f.text = std::move(text);
            return;
        }
    }
    c.Named.push_back({name, std::move(text)});
}

void Document::clear() {
    groupOf_.clear();
    nextInGroup_.clear();
    lastInGroup_.clear();
    recordOf_.clear();
    recordsValid_ = true;
    inMadeOrder_ = true;
    compHead_ = nullptr;
    sheetHead_ = nullptr;
    compStore_.clear();
    sheetStore_.clear();
    fieldNames_.clear();
    texts_.clear();
    format_ = SchematicFormat::Legacy;
    rootListsUses_ = false;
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
    const auto serial = static_cast<std::uint32_t>(compStore_.size());
    TKComponent& c = compStore_.emplace_back();
    c.Serial = serial;
    if (!inMadeOrder_ && recordsValid_) recordOf_.push_back(&c);
    // The sheet record keeps its name, and its place, until clear().
    if (sheet) c.SheetName = RecordText::borrowed(sheet->SheetName);
    c.Source = sheet;
    c.ps = compHead_;
    compHead_ = &c;
    return &c;
}

void Document::orderChanged() {
    inMadeOrder_ = false;
    if (recordsValid_) findRecords();
}

// Records whose contents did not move still hold the content they held. After the first
// sort of a load nothing has asked for a record by Serial yet, and may not soon: the map is
// made when first asked for (the first sort of a large hierarchy is on the way to the
// filled table).
void Document::orderChanged(const std::vector<PKComponent>& moved) {
    if (inMadeOrder_) {
        inMadeOrder_ = false;
        recordsValid_ = false;
    }
    if (!recordsValid_) return;
    for (PKComponent c : moved) recordOf_[c->Serial] = c;
}

void Document::findRecords() const {
    recordOf_.resize(compStore_.size());
    for (PKComponent c = compHead_; c; c = c->ps) recordOf_[c->Serial] = c;
    recordsValid_ = true;
}

PKComponent Document::recordOf(std::uint32_t serial) const {
    // The document hands out its records for writing from const methods too (recordOf_).
    if (inMadeOrder_) return const_cast<PKComponent>(&compStore_[serial]);
    if (!recordsValid_) findRecords();
    return recordOf_[serial];
}

void Document::coverGroups() {
    const std::size_t count = compStore_.size();
    if (groupOf_.size() == count) return;
    groupOf_.reserve(count);
    nextInGroup_.reserve(count);
    lastInGroup_.reserve(count);
    for (auto serial = static_cast<std::uint32_t>(groupOf_.size()); serial < count; ++serial) {
        groupOf_.push_back(serial);
        nextInGroup_.push_back(serial);
        lastInGroup_.push_back(serial);
    }
}

// `c` joins at the end of the group; contents join in the order they are made, so a group
// lists its contents by Serial.
void Document::shareGroup(PKComponent c, std::uint32_t withSerial) {
    coverGroups();
    const std::uint32_t s = c->Serial;
    const std::uint32_t first = groupOf_[withSerial];
    const std::uint32_t last = lastInGroup_[first];
    groupOf_[s] = first;
    nextInGroup_[s] = first;
    nextInGroup_[last] = s;
    lastInGroup_[first] = s;
}

PKComponent Document::findComponent(std::string_view ref) const {
    for (PKComponent c = compHead_; c; c = c->ps)
        if (c->Reference == ref) return c;
    return nullptr;
}

PKSheet Document::findSheet(std::string_view name) const {
    for (PKSheet s = sheetHead_; s; s = s->ps)
        if (s->SheetName == name) return s;
    return nullptr;
}

}  // namespace zelvane
