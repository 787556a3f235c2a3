#include "RecordText.h"

#include <cstring>
#include <ostream>
#include <utility>

namespace zelvane {

RecordText::RecordText(std::string_view text) {
    if (text.empty()) return;
    char* own = new char[text.size()];
    std::memcpy(own, text.data(), text.size());
    data_ = own;
    size_ = text.size() | kOwned;
}

// The new bytes are copied before the old ones are given back: `text` may view them.
RecordText& RecordText::operator=(std::string_view text) {
    RecordText copy(text);
    swap(*this, copy);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const RecordText& text) {
    return out << text.view();
}

}  // namespace zelvane
