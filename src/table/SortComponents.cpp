#include "SortComponents.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace zelvane {

namespace {

// The field that holds the key of `column`.
std::string TKComponent::*KeyField(int column) {
    switch (column) {
        case 1:
            return &TKComponent::SheetName;
        case 2:
            return &TKComponent::Reference;
        case 3:
            return &TKComponent::Part;
        case 4:
            return &TKComponent::Value;
        case 5:
            return &TKComponent::Footpr;
        default:
            return &TKComponent::UserField;
    }
}

// True when `a` comes strictly before `b` in the order of `column`.
bool KeyBefore(const std::string& a, const std::string& b, int column) {
    if (column == 2 && a.size() != b.size()) return a.size() < b.size();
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
    return c.*KeyField(column);
}

bool Compare(const TKComponent& earlier, const TKComponent& later, int column) {
    return KeyBefore(SortKey(later, column), SortKey(earlier, column), column);
}

void SortComponents(Document& doc, int sortMethod) {
    std::vector<PKComponent> included;
    doc.forEachComponent([&](TKComponent& c) {
        if (c.Included) included.push_back(&c);
    });
    SortComponents(doc, included, sortMethod);
}

void SortComponents(Document& doc, const std::vector<PKComponent>& included, int sortMethod) {
    const bool descending = sortMethod > 10;
    const int column = descending ? sortMethod - 10 : sortMethod;
    std::string TKComponent::*const key = KeyField(column);

    auto before = [&](const TKComponent* a, const TKComponent* b) {
        return descending ? KeyBefore(b->*key, a->*key, column)
                          : KeyBefore(a->*key, b->*key, column);
    };
    auto outOfOrder = [&](const TKComponent* a, const TKComponent* b) { return before(b, a); };
    if (std::adjacent_find(included.begin(), included.end(), outOfOrder) == included.end()) return;

    std::vector<std::size_t> order(included.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return before(included[a], included[b]);
    });
    Permute(included, order);
    doc.orderChanged();
}

}  // namespace zelvane
