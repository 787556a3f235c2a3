#pragma once

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace zelvane {

// A text of a record. As the loader makes it, it only points at bytes that the document
// keeps for the whole load (TextArena), so a load makes no heap block per text; a text
// written later (an edit, a copy) gets bytes of its own. Either way it reads as a
// std::string_view of exactly its bytes, which may be any bytes, NUL included.
class RecordText {
  public:
    RecordText() noexcept = default;
    // Own copies of the bytes.
    RecordText(std::string_view text);  // NOLINT(google-explicit-constructor): a text
    RecordText(const std::string& text) : RecordText(std::string_view(text)) {}  // NOLINT
    RecordText(const char* text) : RecordText(std::string_view(text)) {}         // NOLINT
    // Points at `text` without copying: its bytes must outlive this text and every move of
    // it. Only for bytes the document keeps until its next clear().
    static RecordText borrowed(std::string_view text) noexcept {
        RecordText t;
        t.data_ = text.data();
        t.size_ = text.size() & ~kOwned;
        return t;
    }

    RecordText(const RecordText& other) : RecordText(other.view()) {}
    RecordText(RecordText&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    RecordText& operator=(const RecordText& other) {
        if (this != &other) *this = other.view();
        return *this;
    }
    RecordText& operator=(RecordText&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    RecordText& operator=(std::string_view text);
    RecordText& operator=(const std::string& text) { return *this = std::string_view(text); }
    RecordText& operator=(const char* text) { return *this = std::string_view(text); }
    ~RecordText() { release(); }

    std::string_view view() const noexcept { return {data_ ? data_ : "", length()}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return length(); }
    bool empty() const noexcept { return length() == 0; }
    // True while the text points at the document's bytes rather than bytes of its own.
    bool isBorrowed() const noexcept { return data_ != nullptr && (size_ & kOwned) == 0; }

    friend void swap(RecordText& a, RecordText& b) noexcept {
        std::swap(a.data_, b.data_);
        std::swap(a.size_, b.size_);
    }
    // One comparison per kind of text, so that none needs a conversion another could
    // match as well.
    friend bool operator==(const RecordText& a, const RecordText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const RecordText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const RecordText& a, const std::string& b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const RecordText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const RecordText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend std::string operator+(std::string a, const RecordText& b) { return a.append(b.view()); }
    friend std::string operator+(const RecordText& a, std::string_view b) {
        return a.str().append(b);
    }

  private:
    static constexpr std::size_t kOwned = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
    std::size_t length() const noexcept { return size_ & ~kOwned; }
    void release() noexcept {
        if (size_ & kOwned) delete[] data_;
        data_ = nullptr;
        size_ = 0;
    }

    const char* data_ = nullptr;
    std::size_t size_ = 0;  // the length, with kOwned set when data_ was allocated here
};

std::ostream& operator<<(std::ostream& out, const RecordText& text);

}  // namespace zelvane
