/*
 * Builds a hierarchy of schematic files from one seeded random stream, holding a file's text in
 * memory before writing it out. write() goes through the planned files in index order; sheetFile()
 * draws a file's items into one string per kind, and assemble() joins these behind the header and
 * the library symbols that the items turned out to need. Sheet paths tie the files together: a
 * sheet block in the parent adds a path to the child's entry in usePaths_, and the child's symbols
 * later take one reference per path. The random stream, reference counters and page number run on
 * from file to file, so adding, dropping or moving a draw shifts the output that follows it.
 */
#include "SexprHierarchyGenerator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "HierarchyTexts.h"

namespace zelvane::bench {

namespace {

// The sheets' page entries and the symbols' references are both filed under this project name, so
// the two stay in step.
constexpr const char* kProject = "bench";

// What the library says of each symbol the parts use: pins per unit and description.
struct SymbolFacts {
    const char* symbol;
    int pinsPerUnit;
    const char* description;
};

// Compares by text, not by pointer, and throws for a symbol without a row, so a new kind of part
// in HierarchyGenerator needs a row here too.
const SymbolFacts& FactsOf(const char* symbol) {
    static const SymbolFacts facts[] = {
        {"Device:R", 2, "Resistor"},
        {"Device:C", 2, "Unpolarized capacitor"},
        {"Device:LED", 2, "Light emitting diode"},
        {"Device:D_Schottky", 2, "Schottky diode"},
        {"Transistor_FET:2N7002", 3, "0.115A Id, 60V Vds, N-Channel MOSFET, SOT-23"},
        {"74xx:74HC00", 3, "quad 2-input NAND gate"},
        {"Amplifier_Operational:LM358", 3, "Low-Power, Dual Operational Amplifiers, SOIC-8"},
        {"MCU_ST_STM32F4:STM32F405RGTx", 64,
         "STMicroelectronics Arm Cortex-M4 MCU, 1024KB flash, 192KB RAM, 168 MHz, LQFP64"},
        {"Regulator_Linear:AMS1117-3.3", 3,
         "1A Low Dropout regulator, positive, 3.3V fixed output, SOT-223"},
        {"Connector_Generic:Conn_01x04", 4, "Generic connector, single row, 01x04"},
        {"Device:L", 2, "Inductor"},
        {"Device:Crystal", 2, "Two pin crystal"},
        {"Connector:TestPoint", 1, "test point"},
        {"Switch:SW_Push", 2, "Push button switch, generic, two pins"},
    };
    for (const SymbolFacts& f : facts)
        if (std::string(f.symbol) == symbol) return f;
    throw std::logic_error(std::string("no library facts for ") + symbol);
}

LibraryPart LibraryPartOf(const HierarchyGenerator::PartKind& kind) {
    const SymbolFacts& facts = FactsOf(kind.symbol);
    LibraryPart part;
    part.libId = kind.symbol;
    part.prefix = kind.prefix;
    // The value is the name after the library prefix: "Device:R" gives "R". Without a colon,
    // find() returns npos, npos + 1 wraps to 0 and the whole id is kept.
    part.value = part.libId.substr(part.libId.find(':') + 1);
    part.description = facts.description;
    part.units = kind.units;
    part.pinsPerUnit = facts.pinsPerUnit;
    return part;
}

// Both prefixes begin with '#', which makes reference() pad the number to four digits. The
// description holds a backslash before each inner quote, as it must stand inside a quoted string
// of the file.
LibraryPart PowerPartOf(const std::string& net, bool flag) {
    LibraryPart part;
    part.libId = "power:" + net;
    part.prefix = flag ? "#FLG" : "#PWR";
    part.value = net;
    part.description = flag ? "Special symbol for telling ERC where power comes from"
                            : "Power symbol creates a global label with name \\\"" + net + "\\\"";
    part.pinsPerUnit = 1;
    part.power = true;
    return part;
}

}  // namespace

SexprHierarchyGenerator::SexprHierarchyGenerator(HierarchyShape shape)
    : shape_(shape), rng_(shape.seed) {
    // File 0 is the root, and write() names it as such, so a shape without files has nothing to
    // start from.
    if (shape_.sheetFiles == 0) throw std::invalid_argument("a hierarchy needs a root file");
}

std::string SexprHierarchyGenerator::fileName(std::size_t index) const {
    return HierarchyGenerator::FileName(index, "kicad_sch");
}

GeneratedHierarchy SexprHierarchyGenerator::write(const std::string& folder) {
    // Everything that the last run left behind is reset, the seed included, so a second call on
    // the same object writes the same bytes as the first.
    result_ = GeneratedHierarchy{};
    rng_.seed(shape_.seed);
    counters_.clear();
    page_ = 1;

    std::filesystem::create_directories(std::filesystem::path(folder) / "sheets");
    const std::vector<Quota> quotas = HierarchyGenerator::Plan(shape_);
    // The last file is the one used twice, which takes at least one other file to hold its sheets;
    // 0 stands for no repeated file, as the root cannot be one.
    const std::size_t repeated = quotas.size() >= 2 ? quotas.size() - 1 : 0;
    usePaths_.assign(quotas.size(), {});
    for (std::size_t k = 0; k < quotas.size(); ++k) {
        std::string text = sheetFile(k, quotas[k]);
        std::string name = fileName(k);
        // Binary mode keeps the LF line ends on platforms that would otherwise write CR LF.
        std::ofstream os(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
        // The flush pushes buffered bytes out before the check, so a failed open, write or flush
        // is reported here with the file's name instead of being lost in the destructor.
        if (!os.flush()) throw std::runtime_error("cannot write " + folder + "/" + name);
        result_.files.push_back(name);
        result_.bytes += text.size();
        // Must follow sheetFile(), which gives the root its path; the other files got theirs from
        // parents written earlier. 100 records in a file with two paths count as 200 components.
        result_.components += quotas[k].records * usePaths_[k].size();
    }
    result_.root = fileName(0);
    // Counts the files, root included, plus the second use of the repeated one: 5 files give 6.
    result_.sheetRecords = quotas.size() + (repeated != 0 ? 1 : 0);
    if (repeated != 0) result_.repeatedFile = fileName(repeated);
    return result_;
}

// A file's items are drawn in the order of the legacy generator (a part, at times a power
// symbol, then its wires and labels) and written grouped by kind; a parent is written
// before its children, so that the sheet paths of its uses are known when they are.
std::string SexprHierarchyGenerator::sheetFile(std::size_t index, const Quota& quota) {
    const std::string fileUuid = uuid();
    // The root has no parent to give it a path, so it starts the chain with its own UUID; a sheet
    // with id S placed in root R then becomes "/R/S".
    if (index == 0) usePaths_[0].push_back("/" + fileUuid);
    // KiCad writes a symbol's paths sorted, and its own Reference property is the first one's.
    std::sort(usePaths_[index].begin(), usePaths_[index].end());
    FileItems items;
    // Sheets come before parts, so their draws are taken first although assemble() puts their text
    // last.
    for (const SheetRef& ref : quota.children) sheetBlock(items, index, ref);
    // Counts placed units, not parts: with 10 records wanted and 8 written, the next part is told
    // it has room for 2. A part must not exceed that room, since write() adds up quota.records and
    // not what was really placed. Power symbols stay outside the count.
    for (std::size_t written = 0; written < quota.records;) {
        written += part(items, index, quota.records - written);
        if (chance(45)) powerSymbol(items, index);
        graphics(items);
    }
    return assemble(index == 0, fileUuid, items);
}

std::string SexprHierarchyGenerator::assemble(bool root, const std::string& fileUuid,
                                              const FileItems& items) const {
    std::string out;
    // The extra 64 KiB leaves room for the header, the library symbols and the smaller kinds of
    // item, to spare the string from growing again and again.
    out.reserve(items.symbols.size() + items.wires.size() + items.sheets.size() + 65536);
    header(out, fileUuid);
    // Starts at depth 1 because header() leaves the outer kicad_sch list open; the lone
    // parenthesis at the end closes it.
    SexprLayout top(out, 1);
    top.open("lib_symbols");
    // The library can only be written once the items are drawn, because part() and powerSymbol()
    // add an entry when a symbol is first used.
    for (const auto& entry : items.library) WriteLibrarySymbol(top, entry.second);
    top.close();
    for (const std::string* kind :
         {&items.texts, &items.junctions, &items.noConnects, &items.wires, &items.labels,
          &items.globalLabels, &items.symbols, &items.sheets})
        out += *kind;
    // Only the root states its own page, always 1; the pages of the other sheets stand in the
    // sheet blocks of their parents.
    if (root) {
        top.open("sheet_instances");
        top.open("path \"/\"");
        top.leaf("page \"1\"");
        top.close();
        top.close();
        top.leaf("embedded_fonts no");
    }
    out += ")\n";
    return out;
}

// Leaves the kicad_sch list open for assemble() to fill and close. The date is a constant, as the
// current one would make the bytes differ from day to day.
void SexprHierarchyGenerator::header(std::string& out, const std::string& fileUuid) const {
    SexprLayout top(out);
    top.open("kicad_sch");
    top.leaf("version 20250114");
    top.leaf("generator \"eeschema\"");
    top.leaf("generator_version \"9.0\"");
    top.uuid(fileUuid);
    top.leaf("paper \"A4\"");
    top.open("title_block");
    top.leaf("title \"Scale test board\"");
    top.leaf("date \"2019-05-14\"");
    top.leaf("rev \"1.0\"");
    top.leaf("company \"Zelvane bench\"");
    top.close();
}

// Every random draw is a statement of its own, so the bytes do not depend on the order in
// which a compiler evaluates arguments.
void SexprHierarchyGenerator::sheetBlock(FileItems& items, std::size_t parent,
                                         const SheetRef& ref) {
    // The file number keeps names apart when the list of names wraps round, and " copy" separates
    // the two uses of the repeated file.
    const std::string name = std::string(kSheetNames[ref.file % kSheetNames.size()]) + " " +
                             std::to_string(ref.file) + (ref.second ? " copy" : "");
    const std::string at = coord();
    const std::string id = uuid();
    // The parent must already have a path, or front() would read an empty vector; this is why
    // parents need lower indexes than their children.
    const std::string parentPath = usePaths_[parent].front();
    // The id added to the path has to be the UUID written for this sheet below, since the child's
    // symbols are matched to the sheet through it.
    usePaths_[ref.file].push_back(parentPath + "/" + id);

    SexprLayout out(items.sheets, 1);
    out.open("sheet");
    out.leaf("at ", at);
    out.leaf("size 38.1 25.4");
    for (const char* flag :
         {"exclude_from_sim no", "in_bom yes", "on_board yes", "dnp no", "fields_autoplaced yes"})
        out.leaf(flag);
    out.stroke("0.1524", "solid");
    out.open("fill");
    out.leaf("color 0 0 0 0.0000");
    out.close();
    out.uuid(id);
    out.open("property \"Sheetname\" ", Quoted(name));
    out.leaf("at ", at, " 0");
    out.effects("1.27", "left bottom", false);
    out.close();
    out.open("property \"Sheetfile\" ", Quoted(fileName(ref.file)));
    out.leaf("at ", at, " 0");
    out.effects("1.27", "left top", false);
    out.close();
    for (int pin = 0; pin < 3; ++pin) {
        const char* net = kNetNames[draw(kNetNames.size())];
        const std::string pinAt = coord();
        const std::string pinId = uuid();
        out.open("pin ", Quoted(net), " input");
        out.leaf("at ", pinAt, " 180");
        out.uuid(pinId);
        out.effects("1.27", "left", false);
        out.close();
    }
    out.open("instances");
    out.open("project ", Quoted(kProject));
    // The path here is that of the parent the sheet lies in, not the sheet's own path with its id
    // at the end.
    out.open("path ", Quoted(parentPath));
    // page_ starts at 1 for the root and is raised before use, so the first sheet block gets page
    // 2.
    out.leaf("page \"", std::to_string(++page_), "\"");
    out.close();
    out.close();
    out.close();
    out.close();
}

std::size_t SexprHierarchyGenerator::part(FileItems& items, std::size_t file, std::size_t room) {
    static const int total = HierarchyGenerator::TotalWeight();
    // The draw picks a kind by weight, and room lets KindFor take into account how many records
    // the file still needs.
    const PartKind& kind =
        HierarchyGenerator::KindFor(draw(static_cast<std::uint64_t>(total)), room);
    // Drawn once per part, ahead of the loop over units, so that the units share one reference in
    // each use of the file.
    const std::vector<std::string> refs = references(file, kind.prefix);
    const std::string value = kind.values[draw(kind.values.size())];
    const std::string footprint = chance(5) ? "" : kind.footprints[draw(kind.footprints.size())];
    // The second chance is drawn only when the first fails: about 60% get "~", 20% an empty
    // datasheet and 20% a link made from the value.
    const std::string datasheet = chance(60)   ? "~"
                                  : chance(50) ? ""
                                               : "https://example.com/ds/" + value + ".pdf";
    // A null pointer, in about 85% of parts, leaves the MPN property out altogether rather than
    // writing an empty one.
    const char* mpn = chance(15) ? kMpns[draw(kMpns.size())] : nullptr;
    // Counted once per part however often its file is used, unlike components, which write()
    // multiplies by the uses.
    if (kind.units > 1) ++result_.multiUnitBlocks;
    // try_emplace keeps an entry that is already there, so each symbol is defined once per file.
    // Map references stay valid when other entries are added.
    const LibraryPart& lib =
        items.library.try_emplace(kind.symbol, LibraryPartOf(kind)).first->second;

    SexprLayout out(items.symbols, 1);
    for (int unit = 1; unit <= kind.units; ++unit) {
        const Point place = point();
        const std::string at = Text(place);
        const bool upright = chance(70);
        const std::string angle = upright ? " 0" : " 90";
        placedHead(out, kind.symbol, at + angle, unit, upright);
        // Where KiCad's autoplacement puts them: right of the body, one above the other.
        out.property("Reference", refs.front(), Text(place, 254, -127) + " 0", false, "left");
        out.property("Value", value, Text(place, 254, 127) + " 0", false, "left");
        out.property("Footprint", footprint, at + angle, true);
        out.property("Datasheet", datasheet, at + angle, true);
        out.property("Description", lib.description, at + angle, true);
        if (mpn) out.property("MPN", mpn, at + angle, true);
        // Pin numbers run on from unit to unit: with 3 pins per unit, unit 1 has pins 1 to 3 and
        // unit 2 has pins 4 to 6.
        pins(out, (unit - 1) * lib.pinsPerUnit + 1, lib.pinsPerUnit);
        instances(out, file, refs, unit);
        out.close();
    }
    return static_cast<std::size_t>(kind.units);
}

void SexprHierarchyGenerator::powerSymbol(FileItems& items, std::size_t file) {
    const std::string net = kPowerNets[draw(kPowerNets.size())];
    const bool flag = net == "PWR_FLAG";
    const LibraryPart& lib =
        items.library.try_emplace("power:" + net, PowerPartOf(net, flag)).first->second;
    // Power symbols use up a number per use as well, from a counter of their own prefix.
    const std::vector<std::string> refs = references(file, lib.prefix);
    const Point place = point();
    const std::string at = Text(place);
    // The net name goes 3.81 mm below the symbol's origin.
    const std::string netAt = Text(place, 0, 381);

    SexprLayout out(items.symbols, 1);
    placedHead(out, lib.libId, at + " 0", 1, false);
    out.property("Reference", refs.front(), at + " 0", true);
    out.property("Value", net, netAt + " 0", false);
    out.property("Footprint", "", at + " 0", true);
    out.property("Datasheet", "", at + " 0", true);
    out.property("Description", lib.description, at + " 0", true);
    pins(out, 1, 1);
    instances(out, file, refs, 1);
    out.close();
    ++result_.powerSymbols;
}

// Leaves the symbol list open, so the caller must add properties, pins and instances and then
// close it.
void SexprHierarchyGenerator::placedHead(SexprLayout& out, const std::string& libId,
                                         const std::string& at, int unit, bool autoplaced) {
    const std::string id = uuid();
    out.open("symbol");
    out.leaf("lib_id ", Quoted(libId));
    out.leaf("at ", at);
    out.leaf("unit ", std::to_string(unit));
    for (const char* flag : {"exclude_from_sim no", "in_bom yes", "on_board yes", "dnp no"})
        out.leaf(flag);
    if (autoplaced) out.leaf("fields_autoplaced yes");
    out.uuid(id);
}

void SexprHierarchyGenerator::pins(SexprLayout& out, int first, int count) {
    for (int pin = first; pin < first + count; ++pin) {
        // One UUID per pin, so a 64-pin part takes 128 values from the random stream for its pins
        // alone.
        const std::string id = uuid();
        out.open("pin \"", std::to_string(pin), "\"");
        out.uuid(id);
        out.close();
    }
}

// Pairs refs[use] with paths[use], so refs needs at least as many entries as the file has paths;
// references() makes it so. In a file used twice, one resistor may be R12 under the first path and
// R13 under the second.
void SexprHierarchyGenerator::instances(SexprLayout& out, std::size_t file,
                                        const std::vector<std::string>& refs, int unit) const {
    const std::vector<std::string>& paths = usePaths_[file];
    out.open("instances");
    out.open("project ", Quoted(kProject));
    for (std::size_t use = 0; use < paths.size(); ++use) {
        out.open("path ", Quoted(paths[use]));
        out.leaf("reference ", Quoted(refs[use]));
        out.leaf("unit ", std::to_string(unit));
        out.close();
    }
    out.close();
    out.close();
}

void SexprHierarchyGenerator::graphics(FileItems& items) {
    // Gives 0 to 5 wires per call, and sheetFile() calls this once after each part, so the number
    // of wires grows with the number of parts.
    const std::uint64_t wires = draw(6);
    for (std::uint64_t i = 0; i < wires; ++i) {
        const std::string from = coord();
        const std::string to = coord();
        const std::string id = uuid();
        SexprLayout out(items.wires, 1);
        out.open("wire");
        out.open("pts");
        // The text closes the first xy and opens the second itself, which puts both points on one
        // line, as in "(xy 25.4 25.4) (xy 50.8 25.4)".
        out.leaf("xy ", from, ") (xy ", to);
        out.close();
        out.stroke("0", "default");
        out.uuid(id);
        out.close();
    }
    if (chance(50)) {
        const std::string at = coord();
        const std::string id = uuid();
        SexprLayout out(items.junctions, 1);
        out.open("junction");
        out.leaf("at ", at);
        out.leaf("diameter 0");
        out.leaf("color 0 0 0 0");
        out.uuid(id);
        out.close();
    }
    if (chance(10)) {
        const std::string at = coord();
        const std::string id = uuid();
        SexprLayout out(items.noConnects, 1);
        out.open("no_connect");
        out.leaf("at ", at);
        out.uuid(id);
        out.close();
    }
    if (chance(30)) {
        const std::string at = coord();
        // Net names come from a fixed list and repeat, so labels in different places often name
        // the same net.
        const char* net = kNetNames[draw(kNetNames.size())];
        const std::string id = uuid();
        SexprLayout out(items.labels, 1);
        out.open("label ", Quoted(net));
        out.leaf("at ", at, " 0");
        out.effects("1.27", "left bottom", false);
        out.uuid(id);
        out.close();
    }
    if (chance(10)) {
        const std::string at = coord();
        const char* net = kNetNames[draw(kNetNames.size())];
        const std::string id = uuid();
        SexprLayout out(items.globalLabels, 1);
        out.open("global_label ", Quoted(net));
        out.leaf("shape input");
        out.leaf("at ", at, " 0");
        out.effects("1.27", "left", false);
        out.uuid(id);
        out.property("Intersheetrefs", "${INTERSHEET_REFS}", at + " 0", true);
        out.close();
    }
    if (chance(3)) {
        const std::string at = coord();
        const std::string id = uuid();
        SexprLayout out(items.texts, 1);
        out.open("text \"Keep this trace short\"");
        out.leaf("exclude_from_sim no");
        out.leaf("at ", at, " 0");
        out.effects("1.27", "left bottom", false);
        out.uuid(id);
        out.close();
    }
}

// On KiCad's 1.27 mm grid, over about the area of the legacy generator's drawings.
SexprHierarchyGenerator::Point SexprHierarchyGenerator::point() {
    // 2540 is 20 grid steps, so the sum stays on the grid. x runs from 25.40 to 405.13 mm and y
    // from 25.40 to 278.13 mm; nothing keeps two items off the same point.
    const auto x = static_cast<long>(2540 + 127 * draw(300));
    const auto y = static_cast<long>(2540 + 127 * draw(200));
    return {x, y};
}

std::string SexprHierarchyGenerator::Text(Point p, long dx, long dy) {
    return Millimetres(p.x + dx) + " " + Millimetres(p.y + dy);
}

// Forms a version 4 UUID from two draws: the literal 4 is the version, and 0x8000 with 14 random
// bits makes the fourth group start with 8, 9, a or b. If the top 16 bits of b are ffff, that
// group is bfff. The 36 characters and the terminator fit the buffer.
std::string SexprHierarchyGenerator::uuid() {
    const std::uint64_t a = rng_();
    const std::uint64_t b = rng_();
    char text[40];
    std::snprintf(text, sizeof text, "%08llx-%04llx-4%03llx-%04llx-%012llx",
                  static_cast<unsigned long long>(a >> 32),
                  static_cast<unsigned long long>((a >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(a & 0xFFF),
                  static_cast<unsigned long long>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFF));
    return text;
}

// Numbers run across the whole hierarchy, so no two parts share a reference. A new prefix starts
// at 1, and the prefix must not be empty because its first character is read.
std::string SexprHierarchyGenerator::reference(const std::string& prefix) {
    auto counter = std::find_if(counters_.begin(), counters_.end(),
                                [&](const auto& c) { return c.first == prefix; });
    if (counter == counters_.end()) counter = counters_.emplace(counters_.end(), prefix, 1);
    const std::size_t number = counter->second++;
    if (prefix.front() != '#') return prefix + std::to_string(number);
    char padded[24];
    // Four digits is a minimum width: number 7 gives "#PWR0007" and number 12345 is written in
    // full.
    std::snprintf(padded, sizeof padded, "%04zu", number);
    return prefix + padded;
}

std::vector<std::string> SexprHierarchyGenerator::references(std::size_t file,
                                                             const std::string& prefix) {
    std::vector<std::string> refs;
    // Relies on the file's paths being complete and sorted, which sheetFile() sees to before the
    // first part; the use whose path sorts first gets the lowest number.
    for (std::size_t use = 0; use < usePaths_[file].size(); ++use)
        refs.push_back(reference(prefix));
    return refs;
}

}  // namespace zelvane::bench
