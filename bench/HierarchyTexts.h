#pragma once

#include <array>

namespace zelvane::bench {

// Texts that both hierarchy generators draw from.
inline constexpr std::array<const char*, 8> kSheetNames = {"Power", "MCU",   "Sensors", "Channel",
                                                           "USB",   "Audio", "Motor",   "Display"};
inline constexpr std::array<const char*, 6> kNetNames = {"SDA",  "SCL",   "MISO",
                                                         "MOSI", "RESET", "EN"};
inline constexpr std::array<const char*, 4> kMpns = {"RC0603FR-0710KL", "GRM188R71H104KA93D",
                                                     "LM358DR", "SN74HC00DR"};
// The nets of power symbols; the last one is the flag.
inline constexpr std::array<const char*, 4> kPowerNets = {"GND", "+3V3", "+5V", "PWR_FLAG"};

}  // namespace zelvane::bench
