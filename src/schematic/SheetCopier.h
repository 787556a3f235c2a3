#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TKComponent.h"

namespace zelvane {

inline constexpr const char* kSaverTitle = "Zelvane";
inline constexpr const char* kComponentNotFound =
    "Warning - internal error - can not find component ";

// For one file: each reference read from it, mapped to the record whose texts its blocks
// take (the first modified one in list order), or to nullptr when none of the records
// with that reference is modified.
using ReferenceLookup = std::unordered_map<std::string_view, const TKComponent*>;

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
    std::string bytes;
    std::vector<LineChange> changes;  // in file order
    // The reference of each block that matched no record (one entry per block).
    std::vector<std::string> unknownReferences;
};

// Computes the new content of a schematic file: the value, footprint and user field lines
// of the component blocks whose reference has a modified record are rebuilt, missing ones
// are added, and every other byte is copied unchanged. Each line keeps its line end; an
// added line takes the end of the line before it.
class SheetCopier {
  public:
    SheetCopier(std::string_view input, const ReferenceLookup& refs, bool footprintsInvisible);

    SheetCopy run();

    // A line of the input: where it starts, its text, its line end (empty for a last line
    // without one) and its number.
    struct Line {
        std::size_t at = 0;
        std::string_view text;
        std::string_view end;
        std::size_t number = 0;
        std::size_t next() const { return at + text.size() + end.size(); }
    };

  private:
    // A line of the current block that added lines may follow.
    struct Anchor {
        Line line;
        int field = -1;         // its field number, or -1
        bool endAdded = false;  // a last line without end that was given one
    };
    // A change waiting for the end of its component: the new bytes are in scratch_.
    struct Edit {
        std::size_t at, oldSize, line;
        bool inserted;
        std::size_t from, size;
    };

    bool nextLine(Line& line);
    void copyBlock();
    const TKComponent* componentOf(std::string_view partLine);
    void rebuild(const Line& line, int kind, const TKComponent& comp);
    void addMissingFields(const TKComponent& comp);
    void insertAfter(Anchor& anchor, int kind, std::string_view text);
    void applyEdits();

    std::string_view in_;
    const ReferenceLookup& refs_;
    bool footprintsInvisible_;
    SheetCopy out_;

    std::size_t pos_ = 0;                  // start of the next line
    std::size_t lineNo_ = 0;               // number of the line read last
    std::size_t nextLf_ = 0, nextCr_ = 0;  // the next LF / CR at or after pos_ (found once)
    std::string_view firstEnd_;            // the first line end of the file
    std::size_t copied_ = 0;               // the input before this offset is in the output

    // The current component's block: the part line, the position line, field lines.
    Anchor part_;
    bool havePosition_ = false;
    Anchor position_;
    std::string_view x_ = "0", y_ = "0";
    std::vector<Anchor> fields_;
    std::vector<Edit> edits_;
    std::string scratch_;
};

// Copies `input` with the edits of `refs` (see SheetCopier).
SheetCopy CopySheet(std::string_view input, const ReferenceLookup& refs, bool footprintsInvisible);

}  // namespace zelvane
