#include "TextKeyTable.h"

#include <utility>

namespace zelvane {

TextKeyTable::TextKeyTable(std::size_t texts) {
    std::size_t capacity = kFirstCapacity;
    while (capacity < 2 * texts + 2) capacity *= 2;  // grow() would keep it at least this large
    reset(capacity);
}

void TextKeyTable::reset(std::size_t capacity) {
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    used_ = 0;
}

// Twice the slots; each tag goes to its place in the new array (the tags are the hashes,
// so no text is read again).
void TextKeyTable::grow() {
    const std::vector<Slot, PopulatedAllocator<Slot>> old = std::move(slots_);
    const std::size_t used = used_;
    reset(old.size() * 2);
    for (const Slot& s : old) {
        if (s.serial == kNone) continue;
        std::size_t at = s.tag & mask_;
        while (slots_[at].serial != kNone) at = (at + 1) & mask_;
        slots_[at] = s;
    }
    used_ = used;
}

void TextKeyTable::replace(std::string_view text, std::uint32_t from, std::uint32_t to) {
    for (std::size_t at = Tag(text) & mask_; slots_[at].serial != kNone; at = (at + 1) & mask_) {
        if (slots_[at].serial == from) {
            slots_[at].serial = to;
            return;
        }
    }
}

void TextKeyTable::clear() {
    if (used_ == 0) return;
    if (slots_.size() > kLargestKept) {
        reset(kFirstCapacity);
        return;
    }
    slots_.assign(slots_.size(), Slot{});
    used_ = 0;
}

}  // namespace zelvane
