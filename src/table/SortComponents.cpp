#include "SortComponents.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace zelvane {

namespace {

// True when `a` comes strictly before `b` in the order of column `id`.
bool KeyBefore(const std::string& a, const std::string& b, ColumnId id) {
    if (id == kRefColumn && a.size() != b.size()) return a.size() < b.size();
    return a < b;  // std::char_traits<char> compares as unsigned char
}

// Moves contents so that position i receives what position order[i] held before.
void Permute(const std::vector<PKComponent>& pos, std::vector<std::size_t>& order) {
    for (std::size_t start = 0; start < order.size(); ++start) {
        std::size_t j = start;
        while (order[j] != start) {
            std::size_t next = order[j];
            ExchangeContents(*pos[j], *pos[next]);
            order[j] = j;
            j = next;
        }
        order[j] = j;
    }
}

}  // namespace

const std::string& SortKey(const TKComponent& c, int column) {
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
    const SortOrder sort = SortOrderOf(sortMethod);
    // The keys are looked up once: a named field is found by a walk of the record's fields.
    std::vector<const std::string*> keys;
    keys.reserve(included.size());
    for (const TKComponent* c : included) keys.push_back(&ColumnText(*c, sort.column));

    auto before = [&](std::size_t a, std::size_t b) {
        return sort.descending ? KeyBefore(*keys[b], *keys[a], sort.column)
                               : KeyBefore(*keys[a], *keys[b], sort.column);
    };
    bool sorted = true;
    for (std::size_t i = 1; i < keys.size() && sorted; ++i) sorted = !before(i, i - 1);
    if (sorted) return;

    std::vector<std::size_t> order(included.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), before);
    Permute(included, order);
    doc.orderChanged();
}

}  // namespace zelvane
