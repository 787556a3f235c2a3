/*
 * Picks the unit, stamp, path and reference out of single lines of a legacy component or sheet
 * block. Unit and stamp lines are split into words by position, while instance lines are searched
 * for named, quoted attributes. The string views handed out point into the line given, so that
 * line must outlive them.
 */
#include "InstanceLines.h"

namespace zelvane {

namespace {

// Six digits give at most 999999, so the sum in UnitNumber cannot overflow 32 bits.
constexpr std::size_t kMaxUnitDigits = 6;

// The next space-separated word of `s` from `pos` on; moves `pos` behind it.
std::string_view NextWord(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') ++pos;
    return s.substr(start, pos - start);
}

// The quoted value of `name="…"` in `line`, where the name starts the line's text after
// the prefix or follows a space.
std::optional<std::string_view> Attribute(std::string_view line, std::string_view name) {
    for (std::size_t at = line.find(name); at != std::string_view::npos;
         at = line.find(name, at + 1)) {
        // Skips a hit inside a longer word or value, such as the Ref in "/xRef", and searches on.
        if (at != 0 && line[at - 1] != ' ' && line[at - 1] != '\t') continue;
        const std::size_t open = at + name.size();
        if (line.substr(open, 2) != "=\"") continue;
        const std::size_t close = line.find('"', open + 2);
        if (close == std::string_view::npos) return std::nullopt;
        // For Ref="R1" at 0, open is 3 and close is 7, so the two characters from 5 on are
        // returned.
        return line.substr(open + 2, close - open - 2);
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t UnitNumber(std::string_view text, std::uint32_t fallback) {
    if (text.empty() || text.size() > kMaxUnitDigits) return fallback;
    std::uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // Units count from 1, so "0" gives the fallback, while "007" gives 7.
    return n == 0 ? fallback : n;
}

UnitLine ParseUnitLine(std::string_view line) {
    UnitLine out;
    // The line must be at least as long as the prefix, or substr in NextWord throws
    // std::out_of_range. Missing words come back empty and leave unit 1 and an empty stamp.
    std::size_t pos = kUnitLinePrefix.size();
    out.unit = UnitNumber(NextWord(line, pos), 1);
    NextWord(line, pos);  // the body style
    out.stamp = NextWord(line, pos);
    return out;
}

std::string_view SheetLineStamp(std::string_view line) {
    std::size_t pos = kUnitLinePrefix.size();
    return NextWord(line, pos);
}

std::optional<InstanceLine> ParseInstanceLine(std::string_view line) {
    const std::string_view rest = line.substr(kInstanceLinePrefix.size());
    std::optional<std::string_view> path = Attribute(rest, "Path");
    std::optional<std::string_view> ref = Attribute(rest, "Ref");
    // Path and Ref are required; a missing or unreadable Part just means unit 1.
    if (!path || !ref) return std::nullopt;
    InstanceLine out{*path, *ref, 1};
    if (std::optional<std::string_view> part = Attribute(rest, "Part"))
        out.unit = UnitNumber(*part, 1);
    return out;
}

}  // namespace zelvane
