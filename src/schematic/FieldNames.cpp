#include "FieldNames.h"

namespace zelvane {

std::uint32_t FieldNames::add(std::string_view name) {
    auto it = index_.find(name);
    if (it != index_.end()) return it->second;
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

}  // namespace zelvane
