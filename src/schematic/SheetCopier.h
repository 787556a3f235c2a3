#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "BufferedWriter.h"
#include "LineReader.h"
#include "TKComponent.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kSaverTitle = "Zelvane";
inline constexpr const char* kComponentNotFound =
    "Warning - internal error - can not find component ";

// For one file, per listed component block in file order (see TKComponent::Block): the
// reference that the load read from it, and the record whose texts the block takes (a
// modified one), or nullptr when the block keeps its lines.
struct BlockEntry {
    std::string_view reference;
    const TKComponent* modified = nullptr;
};
using BlockLookup = std::vector<BlockEntry>;

// Copies a schematic file line by line and rebuilds the value, footprint and user field
// lines of the component blocks that have a modified record. Blocks are counted as the
// loader counts them, and a block whose reference is not the one the load read there is
// reported and left alone. Every other line
// is copied unchanged; every line is written with a single LF.
class SheetCopier {
  public:
    SheetCopier(LineReader& in, BufferedWriter& out, const BlockLookup& blocks, UserPort& port)
        : in_(in), out_(out), blocks_(blocks), port_(port) {}

    void run();

  private:
    void copyBlock();
    void copyThrough(std::string_view end);
    const TKComponent* componentOf(std::string_view partLine);
    std::string rebuild(std::string_view line, int kind, const TKComponent& comp);
    void addMissingFields(const TKComponent& comp);
    void writeHeld();

    LineReader& in_;
    BufferedWriter& out_;
    const BlockLookup& blocks_;
    UserPort& port_;
    std::size_t nextBlock_ = 0;
    // The lines of an edited block after its part line, held until the block ends so
    // that missing field lines can be put in their place.
    std::vector<std::string> held_;
};

}  // namespace zelvane
