/*
 * Builds schematic text by drawing lines from fixed tables and filling in line templates. file()
 * joins a header, stray lines and whole blocks, all ended by LF, and withLineEnds() converts the
 * ends last, so the block builders need not know the style. The tables share time stamps and
 * references, which lets separate blocks refer to one another. Once the input runs out, a ranged
 * draw gives its lowest value.
 */
#include "SchematicGenerator.h"

#include <utility>

namespace zelvane::fuzz {

namespace {

const char* const kRefs[] = {"R1",     "R2",    "C1",    "U1", "R 1",
                             "#PWR01", "#FLG1", "X\xE9", "C?", "U??"};
const char* const kLibs[] = {"Device:R", "Device:C", "power:GND", "Lib#X:R", "MCU"};
// These follow directly on the closing quote, hence the leading spaces. The one ending in "x"
// already holds a quoted word, so namedLine() can yield two, as in F 4 "10k" V 1 2 50  0000 C CNN
// "x" "MPN".
const char* const kTails[] = {
    " H 1000 1000 50  0000 C CNN", " V 1030 2000 50  0001 C CNN", " H 0 0 50  0000 L CNN", "",
    " V 1 2 50  0000 C CNN \"x\"", " H 5 5 60  0000 C CNN",
};
// The two-part AR paths start with the stamps that sheetBlock() writes, 5C000001 and 5C000002, and
// end in stamps of the U lines here, so a path can match a sheet and a block.
const char* const kBlockLines[] = {
    "U 1 1 5A1B2C3D",
    "U 2 1 5A1B2C3D",
    "U 1 1 5A000001",
    "U 3 1 5A000002",
    "U 1 1",
    "AR Path=\"/5A000001\" Ref=\"R8\"  Part=\"1\" ",
    "AR Path=\"/5C000001/5A000001\" Ref=\"C7\"  Part=\"2\" ",
    "AR Path=\"/5C000002/5A000002\" Ref=\"U5\"  Part=\"1\" ",
    "AR Path=\"/5C000001/5A1B2C3D\" Ref=\"C?\"  Part=\"x\" ",
    "AR Path=\"/5C000002/5A1B2C3D\" Part=\"2\" Ref=\"R1\"",
    "P 1000 2000",
    "\t1    1000 2000",
    "\t1    0    0    -1  ",
    "F 0 \"R1\" H 1000 1000 50  0000 C CNN",
    "F 4 \"extra\" H 0 0 50  0001 C CNN",
    "F 10 \"x\" H 0 0 50  0001 C CNN",
    " F 1 \"indented\" H",
    "AR Path=\"/5A1B\" Ref=\"R1\"  Part=\"1\"",
    "$Comp",
    "$Sheet",
};
const char* const kMainLines[] = {
    "Wire Wire Line",
    "\t1000 1000 2000 1000",
    "Text Label 100 100 0 60 ~ 0",
    "NET1",
    "$EndSCHEMATC",
    "Title \"T\"",
    "L Device:R R9",
    "F 1 \"stray\" H",
    "$EndComp",
    "",
    "Connection ~ 1000 1000",
    "$EndSheet",
};
const char* const kNames[] = {"MPN", "mpn", "Manufacturer", "Mfr \\\"x\\\"", "P\xB5"};
const char* const kSheetFiles[] = {"a.sch", "./a.sch", "b.sch", "missing.sch"};

std::string Text(FuzzedDataProvider& in) {
    // Already escaped for use between quotes, so no entry holds a bare quote. The NUL entry needs
    // its length, or it would end at the NUL; the F stands apart because \xB5F would read as one
    // hex escape.
    static const std::string kTexts[] = {
        "",
        "10k",
        "4k7",
        "3\\\" x",
        "a\\\\b",
        "\xB5"
        "F",
        std::string("n\0l", 3),
        " spaced ",
        "R_0603",
        "\\\"",
    };
    return kTexts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTexts) - 1)];
}

}  // namespace

std::string SchematicGenerator::file() {
    std::string lf = "EESchema Schematic File Version 2\n";
    const int items = in_.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < items; ++i) {
        switch (in_.ConsumeIntegralInRange(0, 5)) {
            case 0:
                lf += std::string(pick(kMainLines)) + "\n";
                break;
            case 1:
                lf += sheetBlock();
                break;
            default:
                lf += componentBlock();
                break;
        }
    }
    if (in_.ConsumeBool()) {
        // The file ends inside a block. Such a block gets no missing field lines, so it
        // is given all three, in any order, to keep every edit storable.
        lf += "$Comp\n" + partLine() + "\n";
        // Two swaps can reach all six orders: draws of 2 and 2 turn 1 2 3 into 3 2 1, then 3 1 2.
        int kinds[] = {1, 2, 3};
        std::swap(kinds[0], kinds[in_.ConsumeIntegralInRange(0, 2)]);
        std::swap(kinds[1], kinds[in_.ConsumeIntegralInRange(1, 2)]);
        for (int kind : kinds) lf += fieldLine(kind) + "\n";
    }
    // Done while each end is one byte: taken from a CR LF, this would drop only the LF, and the CR
    // left behind would still end the line.
    if (!lf.empty() && in_.ConsumeBool()) lf.pop_back();  // no end on the last line
    return withLineEnds(lf);
}

std::string SchematicGenerator::componentBlock() {
    std::string b = "$Comp\n";
    if (in_.ConsumeIntegralInRange(0, 7) == 0) b += fieldLine() + "\n";  // before the part line
    b += partLine() + "\n";
    const int lines = in_.ConsumeIntegralInRange(0, 7);
    for (int i = 0; i < lines; ++i) {
        switch (in_.ConsumeIntegralInRange(0, 5)) {
            case 0:
                b += std::string(pick(kBlockLines)) + "\n";
                break;
            case 5:
                b += namedLine() + "\n";
                break;
            case 1:
                if (in_.ConsumeIntegralInRange(0, 7) == 0) {
                    b += partLine() + "\n";  // a second part line in one block
                    break;
                }
                [[fallthrough]];
            default:
                b += fieldLine() + "\n";
                break;
        }
    }
    return b + "$EndComp\n";
}

std::string SchematicGenerator::partLine() {
    if (in_.ConsumeIntegralInRange(0, 9) == 0) return std::string("L ") + pick(kRefs);
    return std::string("L ") + pick(kLibs) + " " + pick(kRefs);
}

// A given kind is kept, which the unfinished block in file() relies on to get each kind once.
std::string SchematicGenerator::fieldLine(int kind) {
    if (kind == 0) kind = in_.ConsumeIntegralInRange(1, 3);
    std::string line = "F " + std::to_string(kind) + " \"" + Text(in_);
    switch (in_.ConsumeIntegralInRange(0, 9)) {
        case 0:
            return line;  // cut off after the text
        case 1:
            return line + "\\";  // cut off after a backslash
        case 2:
            return line + " no quote";  // no closing quote, a tail without one
        default:
            return line + "\"" + pick(kTails);
    }
}

std::string SchematicGenerator::namedLine() {
    std::string line = "F " + std::to_string(in_.ConsumeIntegralInRange(4, 12)) + " \"" +
                       Text(in_) + "\"" + pick(kTails);
    // The text before this is always closed, unlike in fieldLine(); here it is the name that may
    // be cut off.
    switch (in_.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return line;  // no name
        case 1:
            return line + " \"" + fieldName();  // name cut off
        default:
            return line + " \"" + fieldName() + "\"";
    }
}

std::string SchematicGenerator::fieldName() {
    return pick(kNames);
}

std::string SchematicGenerator::sheetBlock() {
    std::string b = "$Sheet\nS 4000 1000 1500 1000\n";
    // The first draw decides whether there is a stamp, the second which. With only two, sheets of
    // one file can share a stamp.
    if (in_.ConsumeBool()) b += in_.ConsumeBool() ? "U 5C000001\n" : "U 5C000002\n";
    if (in_.ConsumeBool()) b += "F0 \"Sub " + Text(in_) + "\" 60\n";
    b += std::string("F1 \"") + pick(kSheetFiles) + "\" 60\n";
    return b + "$EndSheet\n";
}

std::string SchematicGenerator::editText() {
    // Escaped like the entries in Text(). The lone NUL needs its length, or it would be an empty
    // string; the last entry resembles the end of a field line's tail.
    static const std::string kEdits[] = {
        "",
        "1M",
        "R_0603",
        "new \\\"q\\\"",
        "\xC3\xA9",
        std::string("\0", 1),
        std::string(300, 'w'),
        "sp ace",
        "a\\\\",
        "0000 C CNN",
    };
    return kEdits[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdits) - 1)];
}

std::string SchematicGenerator::withLineEnds(const std::string& lf) {
    const int style = in_.ConsumeIntegralInRange(0, 3);  // LF, CR LF, CR, mixed
    if (style == 0) return lf;
    static const char* const kEnds[] = {"\n", "\r\n", "\r"};
    std::string out;
    int k = 0;
    for (char c : lf) {
        if (c != '\n') {
            out += c;
            continue;
        }
        // Mixed ends cycle LF, CR LF, CR from the header on. An empty line after a CR gets LF, and
        // the two bytes then form a single CR LF.
        out += style == 3 ? kEnds[k++ % 3] : kEnds[style];
    }
    return out;
}

}  // namespace zelvane::fuzz
