#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // Backed by an index: the first lookup after records were added numbers the distinct
    // references (O(n) hashing); after that, a change of order costs one walk of the list.
    PKComponent findComponent(std::string_view ref) const;

    // First sheet record in list order whose SheetName equals `name`, or nullptr.
    PKSheet findSheet(std::string_view name) const;

    // Must be called whenever record contents were exchanged (the sort does it). Finds the
    // first holder of each reference again at once (one walk of the list), so that the
    // lookups of the next edit do not pay for the sort.
    void orderChanged();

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
    // Heterogeneous lookup: a string_view finds a std::string key without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    void numberReferences() const;
    void findFirstHolders() const;

    RecordStore<TKComponent> compStore_;
    RecordStore<TKSheet> sheetStore_;
    PKComponent compHead_ = nullptr;
    PKSheet sheetHead_ = nullptr;
    std::uint64_t generation_ = 0;
    FieldNames fieldNames_;
    // Reference text → its number; RefGroup of every content holds the number of its text.
    mutable std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> refNumbers_;
    // Number → first record in list order holding a content with that text.
    mutable std::vector<PKComponent> firstHolder_;
    mutable bool numbersValid_ = false;
};

}  // namespace zelvane
