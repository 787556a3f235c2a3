#pragma once

#include <cstdint>
#include <string>

namespace zelvane::bench {

// The child side of the window benchmark: starts the real main window on Qt's offscreen
// platform with `root` (empty: no file) and prints, one line each,
//   start WALL CPU ROWS           from `spawnNs` (CLOCK_MONOTONIC when the parent started this
//                                 process) to the first finished paint of the table
//   memory FAULTS PEAK_KIB        its minor page faults and peak resident KiB at that paint
//   sort TAG WALL CPU             a click on the sort arrow TAG to the re-sorted table painted
//   filter NAME WALL CPU ROWS     the refresh timer's tick to the refreshed table painted
// with seconds of wall and processor time. Checks each result; returns 1 on a wrong one.
int RunWindowProbe(int argc, char** argv, std::int64_t spawnNs, const std::string& root,
                   std::size_t expectedRows);

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process of the machine.
std::int64_t MonotonicNs();

}  // namespace zelvane::bench
