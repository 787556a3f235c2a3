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

RecordText RecordText::borrowed(std::string_view text) noexcept {
    RecordText t;
    t.data_ = text.data();
    t.size_ = text.size() & ~kOwned;
    return t;
}

RecordText& RecordText::operator=(RecordText&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// The new bytes are copied before the old ones are given back: `text` may view them.
RecordText& RecordText::operator=(std::string_view text) {
    RecordText copy(text);
    swap(*this, copy);
    return *this;
}

void RecordText::release() noexcept {
    if (size_ & kOwned) delete[] data_;
    data_ = nullptr;
    size_ = 0;
}

std::ostream& operator<<(std::ostream& out, const RecordText& text) {
    return out << text.view();
}

}  // namespace zelvane
