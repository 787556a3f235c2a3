#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ByteBlock.h"
#include "FieldNames.h"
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

// Computes the new content of a schematic file: the value, footprint, user field and named
// field lines (`names` names them) of the component blocks that have a modified record are
// rebuilt, missing ones are added, and every other byte is copied unchanged. Blocks are
// counted as the loader counts them and found by their identity: the time stamp of their
// unit line, and among blocks of one time stamp their order. A block that the load did not
// read, or that now holds another library part, is left alone and reported; so is a
// modified block that is gone. Each line keeps its line end; an added line takes the end
// of the line before it.
class SheetCopier {
  public:
    SheetCopier(std::string_view input, const BlockLookup& blocks, const FieldNames& names,
                bool footprintsInvisible);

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
    void skipThrough(std::string_view end);
    void copyBlock();
    const TKComponent* componentOf(std::string_view partLine);
    std::string_view stampAhead() const;
    std::size_t findBlock(std::string_view stamp, std::uint32_t twin, std::size_t ordinal);
    void reportGoneBlocks();
    void rebuild(const Line& line, int kind, const TKComponent& comp);
    void rebuildNamed(const Line& line, const TKComponent& comp);
    void replaceLine(const Line& line, std::string_view text);
    void addMissingFields(const TKComponent& comp);
    void addMissingNamedFields(const TKComponent& comp);
    void insertAfter(Anchor& anchor, std::string_view newLine);
    void applyEdits();

    std::string_view in_;
    const BlockLookup& blocks_;
    const FieldNames& names_;
    bool footprintsInvisible_;
    std::size_t nextBlock_ = 0;  // the number of the next listed block
    std::unordered_map<std::string_view, std::uint32_t> stampCount_;  // blocks per time stamp
    // (time stamp, twin) -> index in blocks_, made at the first block not in its old place.
    std::unordered_map<std::string, std::size_t> byIdentity_;
    std::vector<bool> found_;  // per entry of blocks_: its block was met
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
    std::vector<std::string_view> fieldNames_;  // the names of its named field lines
    std::vector<Edit> edits_;
    std::string scratch_;
};

// Copies `input` with the edits of `blocks` (see SheetCopier).
SheetCopy CopySheet(std::string_view input, const BlockLookup& blocks, const FieldNames& names,
                    bool footprintsInvisible);

}  // namespace zelvane
