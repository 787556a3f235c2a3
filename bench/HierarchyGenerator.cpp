/*
 * Writes a reproducible tree of legacy schematic files filled with random but plausible parts.
 * write() resets the state, lets Plan share the components out over the files, and has sheetFile
 * build each text from a header, sheet blocks, parts, power symbols and graphics. All random
 * choices come from the one generator rng_, so adding, dropping or reordering a draw changes
 * everything written after it. The reference counters and the totals in result_ also run on from
 * file to file.
 */
#include "HierarchyGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "HierarchyTexts.h"

namespace zelvane::bench {

namespace {

// Sheet blocks per file in the tree, not counting the extra one in the root: file k hangs under
// file (k - 1) / 4, so files 1 to 4 belong to the root and 5 to 8 to file 1.
constexpr std::size_t kFanOut = 4;

using PartKind = HierarchyGenerator::PartKind;

// Each entry gives prefix, symbol, units, weight, values and footprints. The weights add up to 95,
// so the resistor's 34 means 34 picks in 95. The first entry must keep a single unit, because
// KindFor falls back on it when little room is left. Changing the order or a weight changes the
// generated files for a given seed.
const std::vector<PartKind>& PartKinds() {
    static const std::vector<PartKind> kinds = {
        {"R",
         "Device:R",
         1,
         34,
         {"10k", "4k7", "100R", "1k", "22R", "47k", "100k", "0R", "330R", "2k2"},
         {"Resistor_SMD:R_0603_1608Metric", "Resistor_SMD:R_0402_1005Metric",
          "Resistor_SMD:R_0805_2012Metric"}},
        {"C",
         "Device:C",
         1,
         30,
         {"100n", "10u", "1u", "22p", "4u7", "10n", "100u"},
         {"Capacitor_SMD:C_0603_1608Metric", "Capacitor_SMD:C_0402_1005Metric",
          "Capacitor_SMD:C_1206_3216Metric"}},
        {"D", "Device:LED", 1, 4, {"RED", "GREEN", "BLUE"}, {"LED_SMD:LED_0603_1608Metric"}},
        {"D",
         "Device:D_Schottky",
         1,
         3,
         {"SS14", "BAT54"},
         {"Diode_SMD:D_SMA", "Diode_SMD:D_SOD-123"}},
        {"Q", "Transistor_FET:2N7002", 1, 3, {"2N7002"}, {"Package_TO_SOT_SMD:SOT-23"}},
        {"U", "74xx:74HC00", 4, 4, {"74HC00"}, {"Package_SO:SOIC-14_3.9x8.7mm_P1.27mm"}},
        {"U",
         "Amplifier_Operational:LM358",
         2,
         3,
         {"LM358"},
         {"Package_SO:SOIC-8_3.9x4.9mm_P1.27mm"}},
        {"U",
         "MCU_ST_STM32F4:STM32F405RGTx",
         1,
         2,
         {"STM32F405RGT6"},
         {"Package_QFP:LQFP-64_10x10mm_P0.5mm"}},
        {"U",
         "Regulator_Linear:AMS1117-3.3",
         1,
         2,
         {"AMS1117-3.3"},
         {"Package_TO_SOT_SMD:SOT-223-3_TabPin2"}},
        {"J",
         "Connector_Generic:Conn_01x04",
         1,
         4,
         {"Conn_01x04", "I2C"},
         {"Connector_PinHeader_2.54mm:PinHeader_1x04_P2.54mm_Vertical"}},
        {"L", "Device:L", 1, 2, {"10u", "2u2"}, {"Inductor_SMD:L_1210_3225Metric"}},
        {"Y",
         "Device:Crystal",
         1,
         1,
         {"8MHz", "32.768kHz"},
         {"Crystal:Crystal_SMD_3225-4Pin_3.2x2.5mm"}},
        {"TP", "Connector:TestPoint", 1, 2, {"TP"}, {"TestPoint:TestPoint_Pad_D1.0mm"}},
        {"SW", "Switch:SW_Push", 1, 1, {"SW_Push"}, {"Button_Switch_SMD:SW_SPST_TL3342"}},
    };
    return kinds;
}

// Appends the parts and a line end.
template <class... Parts>
void Line(std::string& out, const Parts&... parts) {
    (out.append(parts), ...);
    out += '\n';
}

}  // namespace

// Plan needs at least one file: it puts the remainder into quotas[0], and with none it would
// divide by zero.
HierarchyGenerator::HierarchyGenerator(HierarchyShape shape) : shape_(shape), rng_(shape.seed) {
    if (shape_.sheetFiles == 0) throw std::invalid_argument("a hierarchy needs a root file");
}

// One share per sheet block that leads to a file, so the repeated file's share counts
// twice; the rest goes to the root.
std::vector<HierarchyGenerator::Quota> HierarchyGenerator::Plan(const HierarchyShape& shape) {
    const std::size_t m = shape.sheetFiles;
    std::vector<Quota> quotas(m);
    for (std::size_t k = 1; k < m; ++k) quotas[(k - 1) / kFanOut].children.push_back({k, false});
    const bool repeat = m >= 2;
    // The last file gets a second block, in the root, so that one file is read twice. With two
    // files, the root holds both blocks for file 1.
    if (repeat) quotas[0].children.push_back({m - 1, true});

    const std::size_t readings = m + (repeat ? 1 : 0);
    // For 10000 components in 50 files there are 51 readings, so each file gets 10000 / 51 = 196
    // records and the root another 10000 - 9996 = 4. Fewer components than readings leave a share
    // of 0 and put them all in the root.
    const std::size_t share = shape.components / readings;
    for (Quota& q : quotas) q.records = share;
    quotas[0].records += shape.components - share * readings;
    return quotas;
}

// Index 0 is the root beside the sheets folder; index 7 with "sch" gives sheets/sheet00007.sch.
// Indexes above 99999 simply get longer, and the buffer has room for a 20-digit index with an
// extension of up to 14 characters.
std::string HierarchyGenerator::FileName(std::size_t index, const char* extension) {
    if (index == 0) return std::string("root.") + extension;
    char name[48];
    std::snprintf(name, sizeof name, "sheets/sheet%05zu.%s", index, extension);
    return name;
}

std::string HierarchyGenerator::fileName(std::size_t index) const {
    return FileName(index, "sch");
}

GeneratedHierarchy HierarchyGenerator::write(const std::string& folder) {
    // Starting again from the seed and from fresh counters makes a second call on the same object
    // write the same bytes.
    result_ = GeneratedHierarchy{};
    rng_.seed(shape_.seed);
    counters_.clear();
    powerNumber_ = flagNumber_ = 1;

    std::filesystem::create_directories(std::filesystem::path(folder) / "sheets");
    const std::vector<Quota> quotas = Plan(shape_);
    // Zero can stand for "no repeated file" because index 0 is the root, which is not repeated.
    const std::size_t repeated = quotas.size() >= 2 ? quotas.size() - 1 : 0;
    for (std::size_t k = 0; k < quotas.size(); ++k) {
        std::string text = sheetFile(k, quotas[k], repeated != 0 && k == repeated);
        std::string name = fileName(k);
        std::ofstream os(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush catches them all.
        if (!os.flush()) throw std::runtime_error("cannot write " + folder + "/" + name);
        result_.files.push_back(name);
        result_.bytes += text.size();
    }
    result_.root = fileName(0);
    // Counts readings rather than files: the root once and the repeated file twice, so 50 files
    // give 51.
    result_.sheetRecords = quotas.size() + (repeated != 0 ? 1 : 0);
    if (repeated != 0) {
        result_.repeatedFile = fileName(repeated);
        // sheetFile has counted these records once. In the example of 50 files the texts hold 9804
        // records, and the 196 added here bring the total back to the 10000 asked for.
        result_.components += quotas[repeated].records;  // read a second time
    }
    return result_;
}

// Returns the text of one file with exactly quota.records component records, a part of several
// units counting once per unit. Power symbols come on top of that number.
std::string HierarchyGenerator::sheetFile(std::size_t index, const Quota& quota, bool repeated) {
    std::string out;
    // Only an estimate that saves regrowing the string; a longer text still fits.
    out.reserve(quota.records * 700 + 4096);
    header(out, index);

    // Sheet blocks stand among the parts, as they do in a drawing that grew over time.
    std::vector<std::pair<std::size_t, SheetRef>> blocks;
    // The + 1 lets a block also land behind the last part.
    for (const SheetRef& ref : quota.children) blocks.emplace_back(draw(quota.records + 1), ref);
    // A stable sort keeps blocks drawn for the same position in their planned order, so the bytes
    // do not depend on how a library's sort treats ties.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto nextBlock = blocks.begin();
    std::size_t written = 0;
    for (;;) {
        // Blocks go out before the test for the end, so those placed behind the last part, or in a
        // file without parts, are still written. The comparison is <= because a part can jump over
        // a position: a block at 5 follows a four-unit part that takes written from 4 to 8.
        for (; nextBlock != blocks.end() && nextBlock->first <= written; ++nextBlock)
            sheetBlock(out, nextBlock->second);
        if (written >= quota.records) break;
        // part() never takes more than the room it is given, so written ends exactly at
        // quota.records.
        written += part(out, quota.records - written, repeated);
        if (chance(45)) powerSymbol(out);
        graphics(out);
    }
    Line(out, "$EndSCHEMATC");
    result_.components += quota.records;
    return out;
}

void HierarchyGenerator::header(std::string& out, std::size_t index) {
    Line(out, "EESchema Schematic File Version 2");
    for (const char* lib : {"power", "Device", "74xx", "Amplifier_Operational", "Connector"})
        Line(out, "LIBS:", lib);
    Line(out, "EELAYER 25 0");
    Line(out, "EELAYER END");
    Line(out, "$Descr A3 16535 11693");
    Line(out, "encoding utf-8");
    Line(out, "Sheet ", std::to_string(index + 1), " ", std::to_string(shape_.sheetFiles));
    Line(out, "Title \"Scale test board\"");
    Line(out, "Date \"2019-05-14\"");
    Line(out, "Rev \"1.0\"");
    Line(out, "Comp \"Zelvane bench\"");
    for (int i = 1; i <= 4; ++i) Line(out, "Comment", std::to_string(i), " \"\"");
    Line(out, "$EndDescr");
}

// Every random draw is a statement of its own, so the bytes do not depend on the order in
// which a compiler evaluates arguments.
void HierarchyGenerator::sheetBlock(std::string& out, const SheetRef& ref) {
    // The names repeat in a cycle, so the file number tells them apart, and " copy" marks the
    // second block of the repeated file.
    const std::string name = std::string(kSheetNames[ref.file % kSheetNames.size()]) + " " +
                             std::to_string(ref.file) + (ref.second ? " copy" : "");
    const std::string at = coord();
    const std::string ts = timestamp();
    Line(out, "$Sheet");
    Line(out, "S ", at, " 1500 1000");
    Line(out, "U ", ts);
    Line(out, "F0 \"", name, "\" 60");
    Line(out, "F1 \"", fileName(ref.file), "\" 60");
    // Fields 0 and 1 hold the sheet's name and file, so the pins start at 2.
    for (int pin = 2; pin < 5; ++pin) {
        const char* net = kNetNames[draw(kNetNames.size())];
        const std::string pinAt = coord();
        Line(out, "F", std::to_string(pin), " \"", net, "\" I L ", pinAt, " 60 ");
    }
    Line(out, "$EndSheet");
}

const HierarchyGenerator::PartKind& HierarchyGenerator::pickKind(std::size_t room) {
    static const int total = TotalWeight();
    return KindFor(draw(static_cast<std::uint64_t>(total)), room);
}

const std::vector<HierarchyGenerator::PartKind>& HierarchyGenerator::Kinds() {
    return PartKinds();
}

int HierarchyGenerator::TotalWeight() {
    int sum = 0;
    for (const PartKind& k : PartKinds()) sum += k.weight;
    return sum;
}

// Walks the table, taking off weights until pick falls within one. A pick of 70 loses 34 and 30
// and 4, and the remaining 2 is below the Schottky diode's 3. A pick of 76 lands on the four-unit
// 74HC00, but with room for only 3 records it becomes a resistor.
const HierarchyGenerator::PartKind& HierarchyGenerator::KindFor(std::uint64_t pick,
                                                                std::size_t room) {
    auto left = static_cast<int>(pick);
    for (const PartKind& k : PartKinds()) {
        if (left < k.weight)
            return static_cast<std::size_t>(k.units) <= room ? k : PartKinds().front();
        left -= k.weight;
    }
    return PartKinds().front();
}

// Writes one part as a $Comp block per unit and returns how many records that took. Everything
// drawn before the loop is shared by the units, above all the reference, which ties them together
// as one part; the timestamp and the positions are drawn anew for each unit.
std::size_t HierarchyGenerator::part(std::string& out, std::size_t room, bool repeated) {
    const PartKind& kind = pickKind(room);
    const std::string ref = reference(kind.prefix);
    const std::string value = kind.values[draw(kind.values.size())];
    const std::string footprint = chance(5) ? "" : kind.footprints[draw(kind.footprints.size())];
    const std::string datasheet = chance(60)   ? "~"
                                  : chance(50) ? ""
                                               : "https://example.com/ds/" + value + ".pdf";
    const bool hasDatasheetLine = !chance(10);
    const char* mpn = chance(15) ? kMpns[draw(kMpns.size())] : nullptr;
    // Counts the part once, whatever its number of units, while the caller counts records.
    if (kind.units > 1) ++result_.multiUnitBlocks;

    for (int unit = 1; unit <= kind.units; ++unit) {
        const std::string u = std::to_string(unit);
        const std::string ts = timestamp();
        const std::string at = coord();
        const std::string refAt = coord();
        const std::string valueAt = coord();
        const std::string footprintAt = coord();
        const bool upright = chance(70);
        Line(out, "$Comp");
        Line(out, "L ", kind.symbol, " ", ref);
        Line(out, "U ", u, " 1 ", ts);
        Line(out, "P ", at);
        // The repeated file is read through two sheet blocks, so each component lists two paths,
        // here with the same reference in both.
        if (repeated) {
            Line(out, "AR Path=\"/5B000001/", ts, "\" Ref=\"", ref, "\"  Part=\"", u, "\" ");
            Line(out, "AR Path=\"/5B000002/", ts, "\" Ref=\"", ref, "\"  Part=\"", u, "\" ");
        }
        Line(out, "F 0 \"", ref, "\" H ", refAt, " 50  0000 L CNN");
        Line(out, "F 1 \"", value, "\" H ", valueAt, " 50  0000 L CNN");
        Line(out, "F 2 \"", footprint, "\" V ", footprintAt, " 50  0001 C CNN");
        if (hasDatasheetLine) Line(out, "F 3 \"", datasheet, "\" H ", at, " 50  0001 C CNN");
        // The part number stays field 4 even when the line for field 3 was left out.
        if (mpn) Line(out, "F 4 \"", mpn, "\" H ", at, " 50  0001 C CNN \"MPN\"");
        Line(out, "\t", u, "    ", at);
        Line(out, upright ? "\t1    0    0    -1  " : "\t0    1    1    0   ");
        Line(out, "$EndComp");
    }
    return static_cast<std::size_t>(kind.units);
}

// Writes a power net symbol or a PWR_FLAG, numbered #PWR0001 or #FLG0001 onwards across all files.
// It is tallied in powerSymbols and takes nothing from the file's quota.
void HierarchyGenerator::powerSymbol(std::string& out) {
    const std::string net = kPowerNets[draw(kPowerNets.size())];
    const bool flag = net == "PWR_FLAG";
    char ref[24];
    // Only the counter of the chosen kind advances, so both series stay without gaps.
    std::snprintf(ref, sizeof ref, flag ? "#FLG%04zu" : "#PWR%04zu",
                  flag ? flagNumber_++ : powerNumber_++);
    const std::string ts = timestamp();
    const std::string at = coord();
    const std::string netAt = coord();
    Line(out, "$Comp");
    Line(out, "L power:", net, " ", ref);
    Line(out, "U 1 1 ", ts);
    Line(out, "P ", at);
    Line(out, "F 0 \"", ref, "\" H ", at, " 50  0001 C CNN");
    Line(out, "F 1 \"", net, "\" H ", netAt, " 50  0000 C CNN");
    Line(out, "F 2 \"\" H ", at, " 50  0001 C CNN");
    Line(out, "F 3 \"\" H ", at, " 50  0001 C CNN");
    Line(out, "\t1    ", at);
    Line(out, "\t1    0    0    -1  ");
    Line(out, "$EndComp");
    ++result_.powerSymbols;
}

// Adds 0 to 5 wires and now and then a junction, a no-connect mark, labels or a note. None of it
// enters the totals in result_.
void HierarchyGenerator::graphics(std::string& out) {
    const std::uint64_t wires = draw(6);
    for (std::uint64_t i = 0; i < wires; ++i) {
        const std::string from = coord();
        const std::string to = coord();
        Line(out, "Wire Wire Line");
        Line(out, "\t", from, " ", to);
    }
    if (chance(50)) Line(out, "Connection ~ ", coord());
    if (chance(10)) Line(out, "NoConn ~ ", coord());
    if (chance(30)) {
        const std::string at = coord();
        // A text item is two lines, the placement and then the text itself, so the pair must stay
        // together.
        Line(out, "Text Label ", at, " 0    50   ~ 0");
        Line(out, kNetNames[draw(kNetNames.size())]);
    }
    if (chance(10)) {
        const std::string at = coord();
        Line(out, "Text GLabel ", at, " 0    60   Input ~ 0");
        Line(out, kNetNames[draw(kNetNames.size())]);
    }
    if (chance(3)) {
        Line(out, "Text Notes ", coord(), " 0    60   ~ 0");
        Line(out, "Keep this trace short");
    }
}

// Points lie on a grid of 50, with x from 1000 to 15950 and y from 1000 to 10950, inside the 16535
// by 11693 page that the header declares. x is drawn before y.
std::string HierarchyGenerator::coord() {
    const std::uint64_t x = 1000 + 50 * draw(300);
    const std::uint64_t y = 1000 + 50 * draw(200);
    return std::to_string(x) + " " + std::to_string(y);
}

std::string HierarchyGenerator::timestamp() {
    char ts[12];
    // The mask keeps 32 bits, so the result is exactly eight hexadecimal digits.
    std::snprintf(ts, sizeof ts, "%08llX", static_cast<unsigned long long>(rng_() & 0xFFFFFFFF));
    return ts;
}

// Gives the next number for a prefix: "D" yields D1, then D2, for LEDs and Schottky diodes alike,
// since they share the prefix. Only write() clears the counters, so a number is not handed out
// twice within one hierarchy.
std::string HierarchyGenerator::reference(const std::string& prefix) {
    for (auto& [p, next] : counters_)
        if (p == prefix) return prefix + std::to_string(next++);
    // The stored value is the next free number, and 1 is used up by this call.
    counters_.emplace_back(prefix, 2);
    return prefix + "1";
}

}  // namespace zelvane::bench
