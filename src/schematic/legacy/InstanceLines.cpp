#include "InstanceLines.h"

#include <algorithm>

#include "UnitNumber.h"

namespace zelvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next word, parted by spaces and tabs, from `at` on before `end`; moves `at` behind it.
// (A unit line is read per component: pointers, no bounds checks of substr.)
std::string_view NextWord(const char*& at, const char* end) {
    while (at != end && IsBlank(*at)) ++at;
    const char* start = at;
    while (at != end && !IsBlank(*at)) ++at;
    return {start, static_cast<std::size_t>(at - start)};
}

// The words of `line` after its prefix: the first call gives the first word, and so on.
class Words {
  public:
    explicit Words(std::string_view line)
        : at_(line.data() + std::min(kUnitLinePrefix.size(), line.size())),
          end_(line.data() + line.size()) {}
    std::string_view next() { return NextWord(at_, end_); }

  private:
    const char* at_;
    const char* end_;
};

// The quoted value of `name="…"` in `line`, where the name starts the line's text after
// the prefix or follows a space.
std::optional<std::string_view> Attribute(std::string_view line, std::string_view name) {
    for (std::size_t at = line.find(name); at != std::string_view::npos;
         at = line.find(name, at + 1)) {
        if (at != 0 && line[at - 1] != ' ' && line[at - 1] != '\t') continue;
        const std::size_t open = at + name.size();
        if (line.substr(open, 2) != "=\"") continue;
        const std::size_t close = line.find('"', open + 2);
        if (close == std::string_view::npos) return std::nullopt;
        return line.substr(open + 2, close - open - 2);
    }
    return std::nullopt;
}

}  // namespace

UnitLine ParseUnitLine(std::string_view line) {
    Words words(line);
    UnitLine out;
    out.unit = UnitNumber(words.next(), 1);
    words.next();  // the body style
    out.stamp = words.next();
    return out;
}

std::string_view SheetLineStamp(std::string_view line) {
    return Words(line).next();
}

std::optional<InstanceLine> ParseInstanceLine(std::string_view line) {
    const std::string_view rest = line.substr(kInstanceLinePrefix.size());
    std::optional<std::string_view> path = Attribute(rest, "Path");
    std::optional<std::string_view> ref = Attribute(rest, "Ref");
    if (!path || !ref) return std::nullopt;
    InstanceLine out{*path, *ref, 1};
    if (std::optional<std::string_view> part = Attribute(rest, "Part"))
        out.unit = UnitNumber(*part, 1);
    return out;
}

}  // namespace zelvane
