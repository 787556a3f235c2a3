#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FieldNames.h"
#include "PopulatedAllocator.h"
#include "RecordStore.h"
#include "TKComponent.h"
#include "TKSheet.h"
#include "TextArena.h"

namespace zelvane {

// The file format of a hierarchy: every file of one hierarchy is of the same one.
enum class SchematicFormat {
    Legacy,  // KiCad 5 and older: "EESchema Schematic File Version N"
    Sexpr,   // KiCad 6 and later: .kicad_sch S-expressions
};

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
    // The same when only the contents of `moved` changed places among those records.
    void orderChanged(const std::vector<PKComponent>& moved);

    // Edit groups. Every content starts in a group of its own; the loader puts contents
    // that stand for one component block of one file together (the units of one annotated
    // part, and every read of a block of a sheet file that several sheets use), and an edit
    // of any of them is written into all. `c` must be in a group of its own; a group lists
    // its contents in the order they joined it.
    void shareGroup(PKComponent c, std::uint32_t withSerial);

    // The record that holds the content with this Serial now.
    PKComponent recordOf(std::uint32_t serial) const;

    // Calls f on the record of every content in the group of `c`, `c`'s own included.
    template <class F>
    void forEachInGroup(const TKComponent& c, F&& f) {
        if (c.Serial >= groupOf_.size()) {  // no group was formed with it
            f(*recordOf(c.Serial));
            return;
        }
        const std::uint32_t first = groupOf_[c.Serial];
        std::uint32_t s = first;
        do {
            f(*recordOf(s));
            s = nextInGroup_[s];
        } while (s != first);
    }
    // The names of the named fields read from the hierarchy; cleared with the lists.
    const FieldNames& fieldNames() const { return fieldNames_; }
    FieldNames& fieldNames() { return fieldNames_; }

    // A text read from a file, kept by the document until clear() and pointed at rather
    // than copied again by the record that takes it.
    RecordText keepText(std::string_view text) { return RecordText::borrowed(texts_.keep(text)); }

    // The format of the files read since the last clear() (Legacy after it).
    SchematicFormat format() const { return format_; }
    void setFormat(SchematicFormat format) { format_ = format; }
    // A KiCad 6 root: it lists the reference, value and footprint of every use of a symbol
    // in the hierarchy (`symbol_instances`), which a save keeps up to date.
    bool rootListsUses() const { return rootListsUses_; }
    void setRootListsUses(bool lists) { rootListsUses_ = lists; }

    // Changes with every clear(); lets views notice that records they point to are gone.
    std::uint64_t generation() const { return generation_; }

    // Calls f on every component in list order. A record is only ever linked in at the
    // head and the links never change (sorting exchanges contents), so the list order is
    // the reverse of the order the records were made in: the walk reads the records where
    // they lie, one after another, instead of following each link.
    template <class F>
    void forEachComponent(F&& f) {
        compStore_.forEachNewestFirst(f);
    }
    template <class F>
    void forEachComponent(F&& f) const {
        compStore_.forEachNewestFirst(f);
    }
    template <class F>
    void forEachSheet(F&& f) const {
        for (PKSheet s = sheetHead_; s; s = s->ps) f(*s);
    }

  private:
    using Serials = std::vector<std::uint32_t, PopulatedAllocator<std::uint32_t>>;

    void findRecords() const;
    // Gives every content made so far its place in the group arrays (alone, until joined).
    void coverGroups();

    RecordStore<TKComponent> compStore_;
    RecordStore<TKSheet> sheetStore_;
    PKComponent compHead_ = nullptr;
    PKSheet sheetHead_ = nullptr;
    std::uint64_t generation_ = 0;
    SchematicFormat format_ = SchematicFormat::Legacy;
    bool rootListsUses_ = false;
    // Kept up to date as contents are grouped, so that no edit waits for them. They cover
    // the contents made before the first shareGroup() after a clear(); a content past
    // their end is in a group of its own.
    // Per Serial: the Serial of its group's first content (the group's number).
    Serials groupOf_;
    // Per Serial: the next content of its group, the last one leading back to the first.
    Serials nextInGroup_;
    // Per group number: the group's last content.
    Serials lastInGroup_;
    // Until the first orderChanged() after a clear(), each content is still in the record
    // it was made in: the one at its Serial in the store, and recordOf_ is not kept.
    bool inMadeOrder_ = true;
    // Per Serial: the record that holds that content (valid unless recordsValid_ is false).
    mutable std::vector<PKComponent> recordOf_;
    mutable bool recordsValid_ = true;
    FieldNames fieldNames_;
    TextArena texts_;
};

}  // namespace zelvane
