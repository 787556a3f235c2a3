#include "SexprLoader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "ComponentGroups.h"
#include "FileIdentity.h"
#include "IoError.h"
#include "PosixFileLayer.h"
#include "SaveTargets.h"
#include "SchematicLoader.h"
#include "SexprReadAhead.h"
#include "SexprSymbols.h"
#include "SexprTree.h"
#include "SharedTexts.h"
#include "SheetChain.h"
#include "SheetFiles.h"
#include "TwinCounter.h"
#include "UnitNumber.h"

namespace zelvane {

namespace {

// A use of a symbol as the root's symbol_instances of a KiCad 6 file gives it.
struct OldInstance {
    std::string reference;
    std::uint32_t unit = 1;
    std::string value, footprint;  // decoded; empty: the symbol's own
};

class SexprReader {
  public:
    SexprReader(Document& doc, UserPort& port, const std::string& rootFile, SexprReadAhead* ahead)
        : doc_(doc), port_(port), rootDir_(DirectoryOf(rootFile)), ahead_(ahead) {}

    void loadFile(std::string FN, const std::string& TITLE, bool root,
                  const std::string* parentFile, const std::string& path);
    void finish();

  private:
    struct FileBlocks {
        std::vector<std::uint32_t> serialOfBlock;
    };

    bool refuse(const std::string& text) {
        port_.message(text, kLoaderTitle, kFlagsOk);
        return false;
    }
    void readRootData(std::string_view text, const SexprNode& top);
    void readTitle(std::string_view text, const SexprNode& top, const std::string& FN);
    // What the reading of one file's symbols needs.
    struct FileRead {
        std::string_view text;
        PKSheet sheet;
        FileBlocks& blocks;
        std::set<std::string, std::less<>> powerParts;
        std::string instancePath;  // "/<root uuid>/<sheet uuid>…", as KiCad 7 files it
        std::uint32_t ordinal = 0;
    };

    void readSymbol(FileRead& file, const SexprNode& symbol);
    void nameRead();
    RecordText keep(std::string_view raw) {
        return IsPlainSexprText(raw) ? doc_.keepText(raw) : doc_.keepText(DecodeSexprText(raw));
    }
    // A text of a kind that repeats from symbol to symbol (footprints, descriptions), kept once.
    RecordText share(std::string_view raw) {
        return IsPlainSexprText(raw) ? shared_.keep(raw) : doc_.keepText(DecodeSexprText(raw));
    }
    void nameUse(TKComponent& comp, std::string_view text, const PlacedSymbol& symbol,
                 const std::string& path, std::string_view instancePath);

    Document& doc_;
    UserPort& port_;
    std::string rootDir_;
    std::string rootUuid_;
    std::unordered_map<std::string, OldInstance> oldInstances_;  // KiCad 6: by path
    SheetChain chain_;
    SexprReadAhead* ahead_;  // nullptr: every file is read here
    SexprParser parser_;
    FileText buffer_;
    std::map<FileIdentity, FileBlocks> blocks_;
    ComponentGroups groups_{doc_, port_};
    SharedTexts shared_{doc_};  // library ids, footprints and named fields
    bool broken_ = false;       // a sub-sheet could not be read: nothing is to be edited
    PlacedSymbol placed_;       // the symbol being read, its memory kept from one to the next
    // Of the symbols of the file being read, by uuid. A file's symbols are all read before
    // any of its sub-sheets is, so one counter serves every file.
    TwinCounter twins_;
    std::vector<PKComponent> read_;  // symbols of the file not yet given to groups_.named()
};

void SexprReader::loadFile(std::string FN, const std::string& TITLE, bool root,
                           const std::string* parentFile, const std::string& path) {
    if (parentFile) {
        std::optional<std::string> found = FindSheetFile(FN, rootDir_, parentFile);
        if (!found) {
            port_.message("File not found " + FN, kLoaderTitle, kFlagsOk);
            return;
        }
        FN = std::move(*found);
    }
    const std::optional<FileIdentity> id = FileIdentity::of(FN);
    if (chain_.refersBack(port_, id, FN)) return;
    // Read and parsed ahead on the second thread, or here. One buffer and one parser serve
    // every file read here, one after another: a file's symbols are read and its sheets
    // noted before any of its sub-sheets is, so that its bytes and its tree are done with
    // by then. The pages stay mapped from file to file.
    std::optional<SexprReadAhead::Parsed> ahead;
    if (ahead_ && id) ahead = ahead_->take(FN, *id);
    SheetBytes own;
    if (!ahead) {
        PosixFileLayer fs;
        own = ReadSheetFile(fs, FN, std::move(buffer_));
    }
    const SheetBytes& file = ahead ? ahead->file : own;
    struct GiveBack {
        SexprReader& reader;
        std::optional<SexprReadAhead::Parsed>& ahead;
        FileText& own;
        void now() {
            if (ahead) {
                reader.ahead_->giveBack(std::move(*ahead));
                ahead.reset();
            } else if (own.capacity() > reader.buffer_.capacity()) {
                reader.buffer_ = std::move(own);
            }
        }
        ~GiveBack() { now(); }
    } giveBack{*this, ahead, own.bytes};
    const std::string_view text = file.bytes;

    // A file of the other format, or one that is not whole, is refused before it is
    // logged; a root so refused leaves the open document as it was.
    if (!ahead && !LooksLikeSexprSchematic(text)) {
        broken_ = !root;
        refuse("File " + FN +
               " is not a KiCad 6 or later schematic (.kicad_sch); a hierarchy is read in one "
               "format only");
        return;
    }
    const SexprNode* parsed = ahead ? ahead->top : nullptr;
    if (!parsed) {
        std::string error;
        std::size_t line = 0;
        parsed = parser_.parse(text, error, line, SexprDetail::Schematic);
        if (!parsed) {
            broken_ = !root;
            refuse("File " + FN + ", line " + std::to_string(line) + ": " + error +
                   "; the file is not read");
            return;
        }
    }

    port_.log("Reading sheet " + FN);
    if (root) {
        doc_.clear();
        doc_.setFormat(SchematicFormat::Sexpr);
        readRootData(text, *parsed);
    }
    const SexprNode& top = *parsed;
    if (const SexprNode* v = top.child(text, "version"); v && v->items().size() > 1) {
        const std::string_view number = v->items()[1].raw(text);
        if (number.size() == 8 && number > std::to_string(kNewestSexprVersion))
            port_.log("File " + FN + " has format version " + std::string(number) +
                      ", newer than the newest this program knows (" +
                      std::to_string(kNewestSexprVersion) + ")");
    }
    readTitle(text, top, FN);
    PKSheet sheet = doc_.insertSheet(TITLE, FN);
    sheet->Path = path;
    sheet->Loaded = file.stamp;

    const SheetChain::Entry entry = chain_.enter(id);
    FileBlocks ownBlocks;
    FileRead read{text, sheet, id ? blocks_[*id] : ownBlocks, PowerSymbolNames(text, top),
                  "/" + rootUuid_ + path};
    if (read.instancePath.size() > 1) read.instancePath.pop_back();  // path: "/" or "/s1/…/"

    twins_.clear();
    for (const SexprNode& item : top.items())
        if (item.isList(text, SexprOpened::Symbol, "symbol")) readSymbol(read, item);
    nameRead();
    // Found by the reading ahead, which goes on into them, or here.
    const std::vector<SheetBlock> subSheets =
        ahead ? std::move(ahead->subSheets) : SubSheetBlocks(text, top);
    giveBack.now();
    for (const SheetBlock& sub : subSheets)
        loadFile(sub.file, sub.name, false, &FN, path + sub.uuid + "/");
}

// The root's identity, which starts every KiCad 7 instance path, and the instances that a
// KiCad 6 root keeps for the whole hierarchy (a sub-sheet's own list is stale).
void SexprReader::readRootData(std::string_view text, const SexprNode& top) {
    if (const SexprNode* uuid = top.child(text, "uuid"); uuid && uuid->items().size() > 1)
        rootUuid_ = DecodeSexprText(uuid->items()[1].raw(text));
    const SexprNode* instances = top.child(text, "symbol_instances");
    if (!instances) return;
    doc_.setRootListsUses(true);
    for (const SexprNode& p : instances->items()) {
        if (p.head(text) != "path" || p.items().size() < 2) continue;
        OldInstance use;
        use.reference = ListText(text, p, "reference");
        use.unit = UnitNumber(ListAtom(text, p, "unit"), 1);
        use.value = ListText(text, p, "value");
        use.footprint = ListText(text, p, "footprint");
        oldInstances_.emplace(DecodeSexprText(p.items()[1].raw(text)), std::move(use));
    }
}

void SexprReader::readTitle(std::string_view text, const SexprNode& top, const std::string& FN) {
    if (port_.titleText() != "-") return;
    const SexprNode* block = top.child(text, "title_block");
    if (!block || !block->child(text, "title")) return;
    port_.takeTitle(ListText(text, *block, "title"), AbsoluteName(FN));
}

void SexprReader::readSymbol(FileRead& file, const SexprNode& symbol) {
    const std::string_view text = file.text;
    PlacedSymbol& placed = placed_;
    if (!ReadPlacedSymbol(text, symbol, file.powerParts, placed)) return;
    TKComponent& comp = *doc_.insertComponent(file.sheet);
    groups_.made(comp);
    comp.Part = shared_.keep(placed.libId);
    comp.Stamp = doc_.keepText(placed.uuid);
    twins_.count(doc_, comp);
    comp.Block = file.ordinal++;
    comp.Unit = placed.unit;
    // The named fields' one heap block, made at its final size.
    comp.Named.reserve(static_cast<std::size_t>(
        std::count_if(placed.properties.begin(), placed.properties.end(),
                      [](const SymbolProperty& p) { return p.column == PropertyColumn::Named; })));
    for (const SymbolProperty& p : placed.properties) {
        const std::string_view value = p.value->raw(text);
        switch (p.column) {
            case PropertyColumn::Value:
                comp.Value = keep(value);
                break;
            case PropertyColumn::Footprint:
                comp.Footpr = share(value);
                break;
            case PropertyColumn::Datasheet:
                comp.UserField = keep(value);
                break;
            case PropertyColumn::Named:
                SetNamedField(comp, doc_.fieldNames().add(p.name), share(value));
                break;
            case PropertyColumn::Reference:
                break;
        }
    }
    nameUse(comp, text, placed, file.sheet->Path, file.instancePath);
    if (comp.Block < file.blocks.serialOfBlock.size())
        groups_.sameBlock(comp, file.blocks.serialOfBlock[comp.Block]);
    else
        file.blocks.serialOfBlock.push_back(comp.Serial);
    read_.push_back(&comp);
}

// Gives the symbols read to the groups a file at a time, so that their lookups overlap.
void SexprReader::nameRead() {
    groups_.namedInTurn(read_);
    read_.clear();
}

// The reference and unit of this use: KiCad 7 and later keep them in the symbol, under the
// sheet path from the root's uuid on; KiCad 6 in the root, under the sheet path without the
// root and the symbol's uuid. A use with neither keeps the symbol's own.
void SexprReader::nameUse(TKComponent& comp, std::string_view text, const PlacedSymbol& symbol,
                          const std::string& path, std::string_view instancePath) {
    if (std::optional<SymbolInstance> use = FindSymbolInstance(text, symbol, instancePath)) {
        comp.Reference = doc_.keepText(use->reference);
        comp.Unit = use->unit;
        return;
    }
    const auto old = oldInstances_.empty()
                         ? oldInstances_.end()
                         : oldInstances_.find(path + std::string(comp.Stamp.view()));
    if (old == oldInstances_.end()) {
        comp.Reference = doc_.keepText(symbol.reference);
        return;
    }
    comp.Reference = doc_.keepText(old->second.reference);
    comp.Unit = old->second.unit;
    comp.InRootList = true;
    // KiCad 6 shows these where they are given.
    if (!old->second.value.empty()) comp.Value = doc_.keepText(old->second.value);
    if (!old->second.footprint.empty()) comp.Footpr = doc_.keepText(old->second.footprint);
}

void SexprReader::finish() {
    nameRead();
    groups_.formGroups();
    if (broken_ && doc_.format() == SchematicFormat::Sexpr && doc_.sheetCount() > 0) {
        // Rows of a hierarchy with a sheet missing its content would be saved without it.
        doc_.clear();
        doc_.setFormat(SchematicFormat::Sexpr);
        port_.log("Nothing of this hierarchy can be edited: a sheet file could not be read.");
    }
}

}  // namespace

void LoadSexprSheet(Document& doc, UserPort& port, const std::string& FN) {
    const std::unique_ptr<SexprReadAhead> ahead = SexprReadAhead::start(FN);
    LoadSexprSheet(doc, port, FN, ahead.get());
}

void LoadSexprSheet(Document& doc, UserPort& port, const std::string& FN, SexprReadAhead* ahead) {
    SexprReader reader(doc, port, FN, ahead);
    reader.loadFile(FN, kRootSheetName, true, nullptr, "/");
    reader.finish();
}

}  // namespace zelvane
