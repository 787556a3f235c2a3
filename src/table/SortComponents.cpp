#include "SortComponents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "PermuteContents.h"

namespace zelvane {

namespace {

// True when `a` comes strictly before `b` in the order of column `id`.
bool KeyBefore(std::string_view a, std::string_view b, ColumnId id) {
    if (id == kRefColumn && a.size() != b.size()) return a.size() < b.size();
    return a < b;  // std::char_traits<char> compares as unsigned char
}

// KeyBefore as a three-way comparison: negative, zero or positive.
int KeyOrder(std::string_view a, std::string_view b, ColumnId id) {
    if (id == kRefColumn && a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);  // unsigned bytes, as KeyBefore
}

// The first bytes of a key as a number that orders as the key does (never the other way
// round): most comparisons of the sort are decided on these 8 bytes alone, without reading
// the record. Ref orders shorter texts first: its length goes in the top byte, and a text
// too long for that byte keeps only the length, leaving the order to the full compare.
std::uint64_t KeyPrefix(std::string_view key, ColumnId id) {
    std::uint64_t prefix = 0;
    std::size_t bytes = sizeof prefix;
    if (id == kRefColumn) {
        constexpr std::size_t kLongest = 0xff;
        if (key.size() >= kLongest) return std::uint64_t{kLongest} << 56U;
        prefix = key.size();
        --bytes;
    }
    for (std::size_t i = 0; i < bytes; ++i)
        prefix = (prefix << 8U) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
    return prefix;
}

// A key's prefix (complemented for a descending sort) and its position.
struct PrefixItem {
    std::uint64_t prefix;
    std::size_t pos;
};

// Sorts by prefix, items of equal prefix keeping their order: a radix sort, one byte of the
// prefix per pass from the lowest, where a pass on a byte that all items share is skipped.
void SortByPrefix(std::vector<PrefixItem>& items) {
    constexpr unsigned kBytes = sizeof(std::uint64_t);
    std::array<std::array<std::size_t, 256>, kBytes> counts{};
    for (const PrefixItem& item : items)
        for (unsigned b = 0; b < kBytes; ++b) ++counts[b][(item.prefix >> (8 * b)) & 0xffU];
    std::vector<PrefixItem> moved(items.size());
    for (unsigned b = 0; b < kBytes; ++b) {
        std::array<std::size_t, 256>& next = counts[b];
        if (std::find(next.begin(), next.end(), items.size()) != next.end()) continue;
        std::size_t start = 0;
        for (std::size_t& count : next) start += std::exchange(count, start);
        for (const PrefixItem& item : items) moved[next[(item.prefix >> (8 * b)) & 0xffU]++] = item;
        items.swap(moved);
    }
}

}  // namespace

// First by prefix alone, which reads no record (positions stay in order within a prefix); then each
// run of equal prefixes by the full keys, where a run whose keys are already in order (a run of
// equal texts, as many footprints are) costs one comparison per key.
std::vector<std::size_t> SortedPositions(const std::vector<std::string_view>& keys, ColumnId id,
                                         bool descending) {
    std::vector<PrefixItem> items(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t prefix = KeyPrefix(keys[i], id);
        items[i] = {descending ? ~prefix : prefix, i};
    }
    SortByPrefix(items);
    auto keyBefore = [&](const PrefixItem& a, const PrefixItem& b) {
        const int order = KeyOrder(keys[a.pos], keys[b.pos], id);
        return descending ? order > 0 : order < 0;
    };
    for (auto run = items.begin(); run != items.end();) {
        auto end = std::find_if(run, items.end(),
                                [&](const PrefixItem& i) { return i.prefix != run->prefix; });
        if (!std::is_sorted(run, end, keyBefore)) std::stable_sort(run, end, keyBefore);
        run = end;
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].pos;
    return order;
}

std::string_view SortKey(const TKComponent& c, int column) {
    return ColumnText(c, column - 1);
}

bool Compare(const TKComponent& earlier, const TKComponent& later, int column) {
    return KeyBefore(SortKey(later, column), SortKey(earlier, column), column - 1);
}

void SortComponents(Document& doc, int sortMethod) {
    std::vector<PKComponent> included;
    doc.forEachComponent([&](TKComponent& c) {
        if (c.Included) included.push_back(&c);
    });
    SortComponents(doc, included, sortMethod);
}

void SortComponents(Document& doc, const std::vector<PKComponent>& included, int sortMethod) {
    // The keys are looked up once: a named field is found by a walk of the record's fields.
    const ColumnId column = SortOrderOf(sortMethod).column;
    std::vector<std::string_view> keys;
    keys.reserve(included.size());
    for (const TKComponent* c : included) keys.push_back(ColumnText(*c, column));
    SortComponents(doc, included, std::move(keys), sortMethod);
}

void SortComponents(Document& doc, const std::vector<PKComponent>& included,
                    std::vector<std::string_view> keys, int sortMethod) {
    const SortOrder sort = SortOrderOf(sortMethod);
    auto before = [&](std::size_t a, std::size_t b) {
        return sort.descending ? KeyBefore(keys[b], keys[a], sort.column)
                               : KeyBefore(keys[a], keys[b], sort.column);
    };
    bool sorted = true;
    for (std::size_t i = 1; i < keys.size() && sorted; ++i) sorted = !before(i, i - 1);
    if (sorted) return;

    std::vector<std::size_t> order = SortedPositions(keys, sort.column, sort.descending);
    PermuteContents(included, order);
    doc.orderChanged(included);
}

}  // namespace zelvane
