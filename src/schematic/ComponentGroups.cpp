#include "ComponentGroups.h"

namespace zelvane {

bool IsAnnotated(std::string_view reference) {
    return !reference.empty() && reference.find('?') == std::string_view::npos;
}

void ComponentGroups::namedInTurn(const std::vector<PKComponent>& comps) {
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (i + kAhead < comps.size()) expect(comps[i + kAhead]->Reference);
        named(*comps[i]);
    }
}

void ComponentGroups::named(const TKComponent& comp) {
    if (!IsAnnotated(comp.Reference)) return;
    const std::uint32_t first = references_.findOrAdd(
        comp.Reference.view(), comp.Serial,
        [this](std::uint32_t serial) { return doc_.recordOf(serial)->Reference.view(); });
    if (first == comp.Serial) return;
    auto samePart = [&](std::uint32_t serial) {
        if (doc_.recordOf(serial)->Part != comp.Part) return false;
        unite(comp.Serial, serial);
        return true;
    };
    if (samePart(first)) return;
    auto [it, added] = otherParts_.try_emplace(first);
    std::vector<std::uint32_t>& others = it->second.firsts;
    for (std::uint32_t serial : others)
        if (samePart(serial)) return;
    others.push_back(comp.Serial);
    if (added) {
        port_.log(comp.Reference.str() + " is used by two different parts: " +
                  doc_.recordOf(first)->Part.str() + " and " + comp.Part.str());
    }
}

std::uint32_t ComponentGroups::groupRoot(std::uint32_t serial) {
    while (sameAs_[serial] != serial) {
        sameAs_[serial] = sameAs_[sameAs_[serial]];
        serial = sameAs_[serial];
    }
    return serial;
}

// The smaller Serial leads, so that a group's first content is its root.
void ComponentGroups::unite(std::uint32_t a, std::uint32_t b) {
    a = groupRoot(a);
    b = groupRoot(b);
    if (a == b) return;
    if (a < b)
        sameAs_[b] = a;
    else
        sameAs_[a] = b;
}

// Contents join their group's first content in the order they were made, so that each is
// in a group of its own when it joins and a group lists its contents by Serial.
void ComponentGroups::formGroups() {
    for (std::uint32_t serial = 0; serial < sameAs_.size(); ++serial) {
        const std::uint32_t root = groupRoot(serial);
        if (root != serial) doc_.shareGroup(doc_.recordOf(serial), root);
    }
}

}  // namespace zelvane
