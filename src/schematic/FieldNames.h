#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvane {

// The names of the named fields (numbers 4 and up) that a hierarchy uses, one index per
// distinct name. Names are the bytes between the quotes of the line, escapes included, and
// are told apart byte for byte ("MPN" and "mpn" are two names).
class FieldNames {
  public:
    // The index of `name`, added when it is new. Indices count from 0 in order of adding.
    std::uint32_t add(std::string_view name);
    // The index of `name`, or none.
    std::optional<std::uint32_t> find(std::string_view name) const;

    const std::string& name(std::uint32_t index) const { return names_[index]; }
    std::size_t size() const { return names_.size(); }
    const std::vector<std::string>& all() const { return names_; }
    // The names in the order a user scans a list: ASCII letters compared without regard to
    // case, then byte order, so that "MPN" and "mpn" stay apart and in a fixed order.
    std::vector<std::string> scanOrder() const;
    void clear();

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
};

}  // namespace zelvane
