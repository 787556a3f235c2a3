/*
 * Gives each distinct name a number. A vector leads from number to name and a hash map from name
 * to number; the two grow and are emptied together, so a number holds until clear().
 */
#include "FieldNames.h"

#include <algorithm>

namespace zelvane {

std::uint32_t FieldNames::add(std::string_view name) {
    auto it = index_.find(name);
    if (it != index_.end()) return it->second;
    // Taken before the push, so it is the place the name is about to get: the third distinct name
    // gets 2.
    const auto index = static_cast<std::uint32_t>(names_.size());
    names_.emplace_back(name);
    index_.emplace(names_.back(), index);
    return index;
}

std::optional<std::uint32_t> FieldNames::find(std::string_view name) const {
    auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

void FieldNames::clear() {
    names_.clear();
    index_.clear();
}

std::vector<std::string> FieldNames::scanOrder() const {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    auto foldedLess = [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
                return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
            });
    };
    std::vector<std::string> sorted = names_;
    std::sort(sorted.begin(), sorted.end(), [&](const std::string& a, const std::string& b) {
        // Byte order decides between names that fold alike, so distinct names never tie and the
        // unstable std::sort still gives one fixed order.
        return foldedLess(a, b) || (!foldedLess(b, a) && a < b);
    });
    return sorted;
}

}  // namespace zelvane
