#pragma once

#include <cstdint>
#include <string_view>

namespace zelvane {

// A unit number written in a file: decimal digits, 1 or more; `fallback` for anything else.
std::uint32_t UnitNumber(std::string_view text, std::uint32_t fallback);

}  // namespace zelvane
