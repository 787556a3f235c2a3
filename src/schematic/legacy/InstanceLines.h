#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvane {

// The lines of a component block that say which component it is: its unit line, which
// carries the block's time stamp, and the lines that give the reference and unit of each
// use of a sheet file that several sheet blocks refer to.
inline constexpr std::string_view kUnitLinePrefix = "U ";
inline constexpr std::string_view kInstanceLinePrefix = "AR ";

// `U <unit> <convert> <time stamp>`: the unit drawn by the block and its time stamp, the
// block's identity in its file.
struct UnitLine {
    std::uint32_t unit = 1;
    std::string_view stamp;
};
// The parts of a component's unit line; a missing or unreadable unit number reads as 1, a
// missing time stamp as the empty text.
UnitLine ParseUnitLine(std::string_view line);

// The time stamp of a sheet block's `U <time stamp>` line.
std::string_view SheetLineStamp(std::string_view line);

// `AR Path="/<sheet stamps>/<block stamp>" Ref="C61"  Part="1"`.
struct InstanceLine {
    std::string_view path;
    std::string_view reference;
    std::uint32_t unit = 1;
};
// The parts of an instance line, or none when it has no Path or no Ref.
std::optional<InstanceLine> ParseInstanceLine(std::string_view line);

}  // namespace zelvane
