#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FieldNames.h"
#include "RecordStore.h"
#include "TKComponent.h"
#include "TKSheet.h"

namespace zelvane {

// The open schematic hierarchy: the sheet list and the component list.
//
// Both lists are singly linked through `ps` and take every new record at the head, so a
// walk from the head visits records in reverse order of creation until the table's sort
// rearranges the component contents. Records are owned by the document and keep their
// addresses until clear().
class Document {
  public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    PKComponent fComp() const { return compHead_; }
    PKSheet fSheet() const { return sheetHead_; }
    std::size_t componentCount() const { return compStore_.size(); }
    std::size_t sheetCount() const { return sheetStore_.size(); }

    // Destroys every record of both lists.
    void clear();

    // Inserts a new sheet record at the head of the sheet list.
    PKSheet insertSheet(std::string sheetName, std::string fileName);

    // Inserts a new, empty component record at the head of the component list; it takes
    // its SheetName and Source from `sheet`.
    PKComponent insertComponent(PKSheet sheet);

    // First record in list order whose Reference equals `ref` byte for byte, or nullptr.
    PKComponent findComponent(std::string_view ref) const;

    // First sheet record in list order whose SheetName equals `name`, or nullptr.
    PKSheet findSheet(std::string_view name) const;

    // Must be called whenever record contents were exchanged (the sort does it). Finds the
    // record of each content again at once (one walk of the list), so that the next edit
    // does not pay for the sort.
    void orderChanged();

    // Edit groups. Every content starts in a group of its own; the loader puts contents
    // that stand for one component block of one file together (the units of one annotated
    // part, and every read of a block of a sheet file that several sheets use), and an edit
    // of any of them is written into all. `c` must be in a group of its own.
    void shareGroup(PKComponent c, std::uint32_t withSerial);

    // Builds what an edit looks up (the groups and the record of each content) now rather
    // than at the first edit; the loader calls it when a load has read every file.
    void prepareEdits();

    // The record that holds the content with this Serial now.
    PKComponent recordOf(std::uint32_t serial) const;

    // Calls f on the record of every content in the group of `c`, `c`'s own included.
    template <class F>
    void forEachInGroup(const TKComponent& c, F&& f) {
        if (!groupsValid_) buildGroups();
        const std::uint32_t g = groupOf_[c.Serial];
        for (std::uint32_t i = groupStart_[g]; i < groupStart_[g + 1]; ++i)
            f(*recordOf(groupMembers_[i]));
    }
    // The names of the named fields read from the hierarchy; cleared with the lists.
    const FieldNames& fieldNames() const { return fieldNames_; }
    FieldNames& fieldNames() { return fieldNames_; }

    // Changes with every clear(); lets views notice that records they point to are gone.
    std::uint64_t generation() const { return generation_; }

    template <class F>
    void forEachComponent(F&& f) const {
        for (PKComponent c = compHead_; c; c = c->ps) f(*c);
    }
    template <class F>
    void forEachSheet(F&& f) const {
        for (PKSheet s = sheetHead_; s; s = s->ps) f(*s);
    }

  private:
    void findRecords() const;
    void buildGroups();

    RecordStore<TKComponent> compStore_;
    RecordStore<TKSheet> sheetStore_;
    PKComponent compHead_ = nullptr;
    PKSheet sheetHead_ = nullptr;
    std::uint64_t generation_ = 0;
    // Per Serial: the Serial of its group's first content (the group's number).
    std::vector<std::uint32_t> groupOf_;
    // Per group number g, the Serials of its contents: groupMembers_[groupStart_[g] ..
    // groupStart_[g + 1]).
    std::vector<std::uint32_t> groupStart_;
    std::vector<std::uint32_t> groupMembers_;
    bool groupsValid_ = false;
    // Per Serial: the record that holds that content.
    mutable std::vector<PKComponent> recordOf_;
    mutable bool recordsValid_ = false;
    FieldNames fieldNames_;
};

}  // namespace zelvane
