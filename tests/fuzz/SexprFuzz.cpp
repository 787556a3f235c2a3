// .kicad_sch reading and editing. Any bytes: the reader ends in a tree whose spans nest
// and cover their bytes, or in a refusal; the schematic parse, which passes over the lists
// a schematic does not need, accepts and refuses the same bytes, with the same message and
// line, and keeps the same nodes. Bytes that read as a schematic are loaded, every
// record gets a new Value (with a quote and a line break, which the format escapes), the
// hierarchy is saved and loaded again: each record then holds its new Value, and no temporary
// file is left.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AnsweringPort.h"
#include "Document.h"
#include "IoError.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"
#include "ScratchDir.h"
#include "SexprSymbols.h"
#include "SexprTree.h"

using namespace zelvane;
using namespace zelvane::fuzz;

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

void CheckSpans(std::string_view text, const SexprNode& node) {
    Require(node.begin < node.end && node.end <= text.size());
    if (node.list) {
        Require(text[node.begin] == '(' && text[node.end - 1] == ')');
        std::size_t at = node.begin + 1;
        for (const SexprNode& item : node.items()) {
            Require(item.begin >= at && item.end < node.end);
            at = item.end;
            CheckSpans(text, item);
        }
    } else if (node.quoted) {
        Require(node.end - node.begin >= 2 && text[node.begin] == '"' && text[node.end - 1] == '"');
    }
}

bool Load(Document& doc, AnsweringPort& port) {
    try {
        LoadSheet(doc, port, "root.kicad_sch");
        return true;
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace

// Where a node stands in the tree, for what a schematic parse keeps of it.
enum class Place { Root, PlacedSymbol, Other };

// The lists a placed symbol keeps in a schematic parse; the others are not kept at all.
bool KeptInPlacedSymbol(std::string_view head) {
    for (std::string_view kept :
         {"property", "lib_id", "uuid", "unit", "at", "instances", "lib_name", "power"})
        if (head == kept) return true;
    return false;
}

// A placed symbol that a schematic parse ended after `last`, its first (lib_id …): a power
// symbol of `power`, with no (lib_name …) after that.
void CheckPowerSymbol(std::string_view text, const SexprNode& whole, const SexprNode& last,
                      const SexprNameSet& power) {
    Require(last.list && last.head(text) == "lib_id" && whole.child(text, "lib_id") == &last);
    const SexprNode* libName = whole.child(text, "lib_name");
    Require(!libName || libName < &last);
    Require(power.contains(libName ? ListText(text, whole, "lib_name")
                                   : ListText(text, whole, "lib_id")));
    PlacedSymbol placed;
    Require(!ReadPlacedSymbol(text, whole, power, placed));
}

// A list that a parse tells as a placed symbol or a sheet has that head (the walks over
// the top list trust the tag); a list not told is read by its head.
void CheckOpened(std::string_view text, const SexprNode& node) {
    if (node.opened == SexprOpened::Unknown) return;
    Require(node.list &&
            node.head(text) == (node.opened == SexprOpened::Symbol ? "symbol" : "sheet"));
}

// A schematic parse keeps the whole parse's nodes, except the items of lists it passes over
// (directly inside a placed symbol, those lists themselves), those of a property from a list
// after which no (id …) comes, and those of a placed power symbol (of `power`) after its
// first (lib_id …), when no (lib_name …) comes later. With `either`, two schematic parses:
// only such a symbol may be shorter, in either tree.
void CheckSameNodes(std::string_view text, const SexprNode& whole, const SexprNode& outline,
                    const SexprNameSet& power, bool either = false, Place place = Place::Root) {
    CheckOpened(text, whole);
    CheckOpened(text, outline);
    if (either && outline.items().size() > whole.items().size()) {
        CheckSameNodes(text, outline, whole, power, either, place);
        return;
    }
    Require(whole.begin == outline.begin && whole.end == outline.end &&
            whole.list == outline.list && whole.quoted == outline.quoted);
    if (outline.items().empty()) return;
    const std::span<const SexprNode> all = whole.items(), kept = outline.items();
    Require(kept.size() <= all.size());
    if (place == Place::PlacedSymbol) {
        // The kept items in the file's order, the lists left out between them.
        std::size_t j = 0;
        for (std::size_t i = 0; i < kept.size(); ++i, ++j) {
            for (; j < all.size() && all[j].begin != kept[i].begin; ++j)
                Require(all[j].list && !KeptInPlacedSymbol(all[j].head(text)));
            Require(j < all.size());
            CheckSameNodes(text, all[j], kept[i], power, either, Place::Other);
        }
        for (std::size_t k = j; k < all.size(); ++k) {
            if (all[k].list && !KeptInPlacedSymbol(all[k].head(text))) continue;
            CheckPowerSymbol(text, whole, all[j - 1], power);
            break;
        }
        return;
    }
    if (kept.size() < all.size()) {
        Require(!either && outline.head(text) == "property" && all[kept.size()].list);
        for (std::size_t i = kept.size(); i < all.size(); ++i)
            Require(!all[i].list || all[i].head(text) != "id");
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const bool symbol = place == Place::Root && kept[i].head(text) == "symbol";
        CheckSameNodes(text, all[i], kept[i], power, either,
                       symbol ? Place::PlacedSymbol : Place::Other);
    }
}

void CheckSchematicParse(std::string_view input, const std::optional<SexprTree>& whole,
                         const std::string& wholeError, std::size_t wholeLine) {
    std::string error;
    std::size_t line = 0;
    const std::optional<SexprTree> outline = ParseSexpr(input, error, line, SexprDetail::Schematic);
    Require(outline.has_value() == whole.has_value());
    if (!whole) {
        Require(error == wholeError && line == wholeLine);
        return;
    }
    CheckSpans(input, outline->root());
    CheckSameNodes(input, whole->root(), outline->root(), PowerSymbolNames(input, whole->root()));
}

// Cut into parts of a few bytes and parsed by two parsers in turn (the first part first, its
// power symbols then given to some of the others, as to the parts taken after it), a file
// joins only when a schematic parse accepts it, and then into the same tree, but for power
// symbols passed over in one and not the other.
void CheckPartedParse(std::string_view input, const std::optional<SexprTree>& whole) {
    std::vector<SexprParser::Part> parts = CutSexprFile(input, 1 + input.size() % 13);
    SexprParser first, second;
    first.startParts();
    second.startParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && i % 3 != 2) parts[i].power = first.powerSymbols();
        (i % 2 ? second : first).parsePart(input, parts[i]);
    }
    const SexprNode* joined = first.joinParts(input, parts);
    if (!joined) return;
    Require(whole.has_value());
    std::string error;
    std::size_t line = 0;
    const std::optional<SexprTree> outline = ParseSexpr(input, error, line, SexprDetail::Schematic);
    Require(outline.has_value());
    const SexprNameSet power = PowerSymbolNames(input, whole->root());
    CheckSameNodes(input, *joined, outline->root(), power, true);
    CheckSameNodes(input, whole->root(), *joined, power);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::size_t line = 0;
    const std::optional<SexprTree> tree = ParseSexpr(input, error, line);
    if (tree) CheckSpans(input, tree->root());
    CheckSchematicParse(input, tree, error, line);
    CheckPartedParse(input, tree);
    if (!tree || !LooksLikeSexprSchematic(input)) return 0;

    ScratchDir::Inside inside;
    ScratchDir& dir = ScratchDir::instance();
    dir.clear();
    dir.write("root.kicad_sch", input);
    Document doc;
    AnsweringPort port;
    if (!Load(doc, port)) return 0;
    std::vector<std::string> values;
    for (std::uint32_t i = 0; i < doc.componentCount(); ++i) {
        TKComponent& c = *doc.recordOf(i);
        c.Value = c.Value.str() + "\"v\n";
        c.Modified = true;
    }
    // Every use of a block takes the Value of its group's last record written.
    for (std::uint32_t i = 0; i < doc.componentCount(); ++i) {
        TKComponent& c = *doc.recordOf(i);
        const std::string text = c.Value.str();
        doc.forEachInGroup(c, [&](TKComponent& m) { m.Value = text; });
    }
    for (std::uint32_t i = 0; i < doc.componentCount(); ++i)
        values.push_back(doc.recordOf(i)->Value.str());
    port.red = true;
    try {
        SaveSchematics(doc, port);
    } catch (const IoError&) {
        return 0;  // a file the save may not replace
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        Require(entry.path().filename().string().find(".zlvtmp") == std::string::npos);

    Document again;
    AnsweringPort port2;
    Require(Load(again, port2));
    Require(again.componentCount() == values.size());
    // A record whose block was reported (an edit written nowhere) keeps its old text.
    if (!port.boxes.empty()) return 0;
    for (std::uint32_t i = 0; i < again.componentCount(); ++i)
        Require(again.recordOf(i)->Value == values[i]);
    return 0;
}
