#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BufferedWriter.h"
#include "FieldNames.h"
#include "LineReader.h"
#include "TKComponent.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kSaverTitle = "Zelvane";
inline constexpr const char* kComponentNotFound =
    "Warning - internal error - can not find component ";

// For one file: each reference read from it, mapped to the record whose texts its blocks
// take (the first modified one in list order), or to nullptr when none of the records
// with that reference is modified.
using ReferenceLookup = std::unordered_map<std::string_view, const TKComponent*>;

// Copies a schematic file line by line and rebuilds the value, footprint and user field
// lines, and the named field lines (`names` names them), of the component blocks whose
// reference has a modified record. Every other line is copied unchanged; every line is
// written with a single LF.
class SheetCopier {
  public:
    SheetCopier(LineReader& in, BufferedWriter& out, const ReferenceLookup& refs,
                const FieldNames& names, UserPort& port)
        : in_(in), out_(out), refs_(refs), names_(names), port_(port) {}

    void run();

  private:
    void copyBlock();
    const TKComponent* componentOf(std::string_view partLine);
    std::string rebuild(std::string_view line, int kind, const TKComponent& comp);
    void addMissingFields(const TKComponent& comp);
    void writeHeld();

    LineReader& in_;
    BufferedWriter& out_;
    const ReferenceLookup& refs_;
    const FieldNames& names_;
    UserPort& port_;
    // The lines of an edited block after its part line, held until the block ends so
    // that missing field lines can be put in their place.
    std::vector<std::string> held_;
};

}  // namespace zelvane
