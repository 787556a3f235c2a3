/*
 * Writes a library symbol from the outside in: flags and properties first, then one body, then the
 * pins of each unit. The helpers share one layout and its depth, so each closes what it opened
 * before the next runs.
 */
#include "SexprLibrary.h"

namespace zelvane::bench {

namespace {

// The symbol's own name, without its library: "Device:R" gives "R".
std::string OwnName(const std::string& libId) {
    // Only the first colon separates: "A:B:C" gives "B:C", and a name without a colon comes back
    // whole.
    const std::size_t colon = libId.find(':');
    return colon == std::string::npos ? libId : libId.substr(colon + 1);
}

void Body(SexprLayout& out, const std::string& name) {
    // Unit 0 in a KiCad sub-symbol name means common to all units, so the body is written once.
    out.open("symbol \"", name, "_0_1\"");
    out.open("rectangle");
    out.leaf("start -1.016 -2.54");
    out.leaf("end 1.016 2.54");
    out.stroke("0.254", "default");
    out.open("fill");
    out.leaf("type none");
    out.close();
    out.close();
    out.close();
}

void PinText(SexprLayout& out, const char* head, const std::string& text) {
    out.open(head, " \"", text, "\"");
    out.effects("1.27", {}, false);
    out.close();
}

void Pins(SexprLayout& out, const LibraryPart& part, const std::string& name, int unit) {
    out.open("symbol \"", name, "_", std::to_string(unit), "_1\"");
    for (int i = 1; i <= part.pinsPerUnit; ++i) {
        // Numbers run on across units: with 2 pins per unit, the first pin of unit 2 gets (2 - 1)
        // * 2 + 1 = 3.
        const int number = (unit - 1) * part.pinsPerUnit + i;
        out.open(part.power ? "pin power_in line" : "pin passive line");
        out.leaf("at 0 ", Millimetres(254 * i), " 270");
        out.leaf("length ", part.power ? "0" : "1.27");
        if (part.power) out.leaf("hide yes");
        PinText(out, "name", part.power ? part.value : "~");
        PinText(out, "number", std::to_string(number));
        out.close();
    }
    out.close();
}

}  // namespace

void WriteLibrarySymbol(SexprLayout& out, const LibraryPart& part) {
    // The outer symbol keeps the full library id; the sub-symbols take the name without the
    // library.
    const std::string name = OwnName(part.libId);
    out.open("symbol \"", part.libId, "\"");
    if (part.power) out.leaf("power");
    out.open("pin_names");
    out.leaf("offset 0");
    out.close();
    out.leaf("exclude_from_sim no");
    out.leaf("in_bom yes");
    out.leaf("on_board yes");
    out.property("Reference", part.prefix, "0 2.54 0", part.power);
    out.property("Value", part.value, "0 -2.54 0", false);
    out.property("Footprint", "", "0 0 0", true);
    out.property("Datasheet", part.power ? "" : "~", "0 0 0", true);
    out.property("Description", part.description, "0 0 0", true);
    Body(out, name);
    for (int unit = 1; unit <= part.units; ++unit) Pins(out, part, name, unit);
    out.leaf("embedded_fonts no");
    out.close();
}

}  // namespace zelvane::bench
