#include "UnitNumber.h"

#include <cstddef>

namespace zelvane {

namespace {

// Longer runs of digits are no unit number (and could overflow).
constexpr std::size_t kMaxUnitDigits = 6;

}  // namespace

std::uint32_t UnitNumber(std::string_view text, std::uint32_t fallback) {
    if (text.empty() || text.size() > kMaxUnitDigits) return fallback;
    std::uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return n == 0 ? fallback : n;
}

}  // namespace zelvane
