#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FieldNames.h"
#include "SheetCopy.h"
#include "TKComponent.h"
#include "TextKeyTable.h"

namespace zelvane {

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
    void skipToDollarLine();
    void copyBlock();
    const TKComponent* componentOf(std::string_view partLine);
    std::uint32_t nextTwin(std::string_view stamp);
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
    // Blocks per time stamp: each stamp met (pointing into the input) and its count so far.
    TextKeyTable stamps_;  // Serials here are indices into the two lists
    std::vector<std::string_view> stampTexts_;
    std::vector<std::uint32_t> twinCounts_;
    // (time stamp, twin) -> index in blocks_, made at the first block not in its old place.
    std::unordered_map<std::string, std::size_t> byIdentity_;
    std::vector<bool> found_;  // per entry of blocks_: its block was met
    SheetCopy out_;

    std::size_t pos_ = 0;        // start of the next line
    std::size_t lineNo_ = 0;     // number of the line read last
    std::string_view firstEnd_;  // the first line end of the file
    std::size_t copied_ = 0;     // the input before this offset is in the output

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
