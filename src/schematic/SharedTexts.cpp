#include "SharedTexts.h"

#include <algorithm>

namespace zelvane {

RecordText SharedTexts::keep(std::string_view text) {
    if (text.empty()) return {};
    const auto next = static_cast<std::uint32_t>(kept_.size());
    // Room for one more first, so that nothing throws between the table and kept_.
    if (kept_.size() == kept_.capacity())
        kept_.reserve(std::max<std::size_t>(64, 2 * kept_.size()));
    const std::uint32_t found =
        table_.findOrAdd(text, next, [this](std::uint32_t i) { return kept_[i]; });
    if (found != next) return RecordText::borrowed(kept_[found]);
    kept_.push_back(text);
    RecordText copy = doc_.keepText(text);
    kept_.back() = copy.view();
    return copy;
}

}  // namespace zelvane
