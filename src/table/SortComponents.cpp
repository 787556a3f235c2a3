#include "SortComponents.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace zelvane {

const std::string& SortKey(const TKComponent& c, int column) {
    switch (column) {
        case 1: return c.SheetName;
        case 2: return c.Reference;
        case 3: return c.Part;
        case 4: return c.Value;
        case 5: return c.Footpr;
        default: return c.UserField;
    }
}

namespace {

// True when `a` comes strictly before `b` in the order of `column`.
bool KeyBefore(const std::string& a, const std::string& b, int column) {
    if (column == 2 && a.size() != b.size()) return a.size() < b.size();
    return a < b;  // std::char_traits<char> compares as unsigned char
}

// Moves contents so that position i receives what position order[i] held before.
void Permute(std::vector<PKComponent>& pos, std::vector<std::size_t>& order) {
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

bool Compare(const TKComponent& earlier, const TKComponent& later, int column) {
    return KeyBefore(SortKey(later, column), SortKey(earlier, column), column);
}

void SortComponents(Document& doc, int sortMethod) {
    const bool descending = sortMethod > 10;
    const int column = descending ? sortMethod - 10 : sortMethod;

    std::vector<PKComponent> pos;
    doc.forEachComponent([&](TKComponent& c) {
        if (c.Included) pos.push_back(&c);
    });
    auto before = [&](const TKComponent* a, const TKComponent* b) {
        return descending ? Compare(*a, *b, column) : Compare(*b, *a, column);
    };
    auto outOfOrder = [&](const TKComponent* a, const TKComponent* b) { return before(b, a); };
    if (std::adjacent_find(pos.begin(), pos.end(), outOfOrder) == pos.end()) return;

    std::vector<std::size_t> order(pos.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(pos[a], pos[b]); });
    Permute(pos, order);
    doc.orderChanged();
}

}  // namespace zelvane
