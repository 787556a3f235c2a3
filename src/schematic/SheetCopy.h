#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteBlock.h"
#include "TKComponent.h"

namespace zelvane {

inline constexpr const char* kSaverTitle = "Zelvane";
inline constexpr const char* kComponentNotFound =
    "Warning - internal error - can not find component ";

// For one file, per listed component block in the order the load read them (see
// TKComponent::Block): the block's identity (time stamp and twin number), the library
// part and a reference the load read from it, and the record whose texts the block takes
// (a modified one), or nullptr when the block keeps its lines.
struct BlockEntry {
    std::string_view stamp;
    std::uint32_t twin = 0;
    std::string_view part;
    std::string_view reference;  // of the block's first use in reading order
    std::uint32_t serial = 0;    // the Serial of that use
    const TKComponent* modified = nullptr;
};
using BlockLookup = std::vector<BlockEntry>;

// One line that a copy changes. Lines are numbered from 1 and include their line ends.
struct LineChange {
    // The old line replaced; for an inserted line, the old line it follows.
    std::size_t line = 0;
    bool inserted = false;
    std::size_t oldAt = 0, oldSize = 0;  // the old line in the old bytes (none when inserted)
    std::size_t newAt = 0, newSize = 0;  // the new line in the new bytes
};

// The new content of a file and how it differs from the old one.
struct SheetCopy {
    FileText bytes;
    std::vector<LineChange> changes;  // in file order
    // The reference of each block that matched no record, and of each modified block that
    // is no longer in the file (one entry per block).
    std::vector<std::string> unknownReferences;
};

}  // namespace zelvane
