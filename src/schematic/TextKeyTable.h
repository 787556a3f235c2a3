#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "PopulatedAllocator.h"

namespace zelvane {

// Finds the content first read with a given text (a reference, a time stamp), among
// hundreds of thousands, in one flat array: a slot per text of eight bytes (a 32-bit tag
// of the text's hash and the content's Serial), no heap block per text and no copy of the
// text. The texts themselves are looked up through `textOf(serial)` only when a tag
// matches, so a text seen for the first time usually costs no read outside the array.
class TextKeyTable {
  public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    TextKeyTable() { reset(kFirstCapacity); }
    // Room for about `texts` texts from the start, so that filling it never grows it.
    explicit TextKeyTable(std::size_t texts);

    // The Serial kept for `text`; when there is none yet, keeps `serial` for it and returns
    // `serial`. `textOf(s)` gives the text a kept Serial `s` was added with.
    template <class TextOf>
    std::uint32_t findOrAdd(std::string_view text, std::uint32_t serial, TextOf&& textOf) {
        const std::uint32_t tag = Tag(text);
        for (std::size_t at = tag & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.serial == kNone) {
                slot = {tag, serial};
                if (++used_ * 2 > slots_.size()) grow();
                return serial;
            }
            if (slot.tag == tag && textOf(slot.serial) == text) return slot.serial;
        }
    }

    // Starts reading the place of `text` into the cache, for a findOrAdd() soon after: in a
    // large table each lookup is otherwise a cache miss.
    void prefetch(std::string_view text) const { __builtin_prefetch(&slots_[Tag(text) & mask_]); }

    // Replaces the Serial kept for a text whose kept Serial is `from` by `to`.
    void replace(std::string_view text, std::uint32_t from, std::uint32_t to);

    // Forgets every text; keeps the array (up to a size) for the next use.
    void clear();

    // The hash of a text that the tags are taken from.
    static std::uint32_t Tag(std::string_view text) {
        std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
        const char* p = text.data();
        const std::size_t size = text.size();
        std::size_t n = size;
        for (; n >= 8; p += 8, n -= 8) h = Mix(h, Load8(p));
        if (n > 0) h = Mix(h, size >= 8 ? Load8(text.data() + size - 8) : LoadShort(p, n));
        return static_cast<std::uint32_t>(Finish(h) >> 32);
    }

  private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t serial = kNone;
    };
    static constexpr std::size_t kFirstCapacity = 256;
    static constexpr std::size_t kLargestKept = std::size_t{1} << 16;

    static std::uint64_t Load8(const char* p) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, 8);
        return v;
    }
    // The 1 to 7 bytes at `p` in one word, read with loads of fixed size: a copy of a
    // variable count, byte by byte, would make the word wait for the bytes to be stored.
    static std::uint64_t LoadShort(const char* p, std::size_t n) {
        if (n >= 4) {
            std::uint32_t first = 0, last = 0;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            return first | std::uint64_t{last} << 32;
        }
        const auto byte = [p](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(p[i])};
        };
        return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    static std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }

    // Every bit of the input moves about half the bits of the output (MurmurHash3's last
    // step): texts that differ only in their last digit get far-apart places.
    static std::uint64_t Finish(std::uint64_t h) {
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }

    void reset(std::size_t capacity);
    void grow();

    std::vector<Slot, PopulatedAllocator<Slot>> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

}  // namespace zelvane
