#include "LegacyLoader.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ComponentGroups.h"
#include "FieldText.h"
#include "FileIdentity.h"
#include "InstanceLines.h"
#include "LegacySheetFiles.h"
#include "LineReader.h"
#include "SchematicLoader.h"
#include "SharedTexts.h"
#include "SheetChain.h"
#include "SheetFiles.h"
#include "TwinCounter.h"

namespace zelvane {

namespace {

class Loader {
  public:
    Loader(Document& doc, UserPort& port, const std::string& rootFile, FileReadAhead* ahead)
        : doc_(doc), port_(port), rootDir_(DirectoryOf(rootFile)), ahead_(ahead) {}

    void loadFile(std::string FN, const std::string& TITLE, bool root,
                  const std::string* parentFile, std::string path);

    // Puts the contents that stand for one component into one edit group.
    void formGroups() {
        nameFinished();
        groups_.formGroups();
    }
    // Gives the references of the components finished so far to the edit groups, in the
    // order they were finished (what the groups log comes out in that order too). Done a
    // file's stretch at a time, before the next sheet is read and at the end of each file:
    // a lookup in the table of every reference is a wait for memory, and in a batch the
    // lookups a few components ahead are asked for meanwhile.
    void nameFinished();

  private:
    // What the reads of one file have made so far: the content of each listed block, by
    // its place in the file, as the Serial of the first content made for it.
    struct FileBlocks {
        std::vector<std::uint32_t> serialOfBlock;
    };

    // The component block being read: its record and what is known of its identity.
    struct BlockRead {
        PKComponent comp = nullptr;
        bool unitLine = false;  // its unit line was read: Stamp is set
        bool instance = false;  // an instance line of this sheet use gave the reference
        std::vector<std::string> earlyInstances;  // instance lines before the unit line
    };

    // One read of one file. On the heap: loadFile and readSheetBlock call each other once
    // per level of a sheet chain (a thousand levels are fine), so what they keep on the
    // stack is kept small, and the work around them is done out of line.
    struct FileRead {
        std::string FN;
        std::optional<FileIdentity> id;
        std::unique_ptr<LineReader> in;
        PKSheet sheet = nullptr;
        FileBlocks* blocks = nullptr;
        std::unique_ptr<FileBlocks> ownBlocks;  // a file without identity shares none
        TwinCounter* twins = nullptr;           // of the listed blocks, by time stamp
        std::string path;                       // of this use of the file (TKSheet::Path)
        std::uint32_t ordinal = 0;
        long LN = 0;
    };

    [[gnu::noinline]] std::unique_ptr<FileRead> openFile(std::string FN, const std::string& TITLE,
                                                         bool root);
    [[gnu::noinline]] bool resolve(std::string& FN, const std::string* parentFile);
    std::unique_ptr<LineReader> openReader(const std::string& FN,
                                           const std::optional<FileIdentity>& id);
    [[gnu::noinline]] bool refuseHeader(std::string_view firstLine, const std::string& FN);
    [[gnu::noinline]] void readComponentBlock(FileRead& file);
    void startComponent(std::string_view partLine, FileRead& file, BlockRead& block);
    void readUnitLine(std::string_view line, FileRead& file, BlockRead& block);
    void readInstanceLine(std::string_view line, const FileRead& file, BlockRead& block);
    void replayEarlyInstances(const FileRead& file, BlockRead& block);
    void finishComponent(FileRead& file, BlockRead& block);
    void joinBlockGroup(PKComponent comp, FileRead& file);
    void readField(std::string_view line, TKComponent& comp);
    void readNamedField(std::string_view line, TKComponent& comp);
    void readSheetBlock(LineReader& in, const std::string& FN, const std::string& path);
    [[gnu::noinline]] void takeTitle(std::string_view line, const std::string& FN);

    Document& doc_;
    UserPort& port_;
    std::string rootDir_;
    FileReadAhead* ahead_;  // nullptr: every file is read here
    SheetChain chain_;
    std::map<FileIdentity, FileBlocks> blocks_;
    // The twins of the file being read at each level of the chain, each counter used again
    // by the next file read at its level.
    std::vector<std::unique_ptr<TwinCounter>> twinCounters_;
    ComponentGroups groups_{doc_, port_};
    SharedTexts sharedTexts_{doc_};      // library part names and footprints
    std::vector<PKComponent> finished_;  // components not yet given to groups_.named()
};

void Loader::nameFinished() {
    groups_.namedInTurn(finished_);
    finished_.clear();
}

// Finds the name to open (see FindSheetFile); reports a name under which nothing exists.
bool Loader::resolve(std::string& FN, const std::string* parentFile) {
    if (std::optional<std::string> found = FindSheetFile(FN, rootDir_, parentFile)) {
        FN = std::move(*found);
        return true;
    }
    port_.message("File not found " + FN, kLoaderTitle, kFlagsOk);
    return false;
}

// The file's bytes as read ahead when they are there, else a reader of the file itself.
std::unique_ptr<LineReader> Loader::openReader(const std::string& FN,
                                               const std::optional<FileIdentity>& id) {
    if (ahead_ && id) {
        if (std::optional<FileReadAhead::Read> read = ahead_->take(FN, *id))
            return std::make_unique<LineReader>(std::move(*read));
    }
    return std::make_unique<LineReader>(FN);
}

bool Loader::refuseHeader(std::string_view firstLine, const std::string& FN) {
    if (IsHeaderLine(firstLine)) return false;
    port_.message("File " + FN + " does not begin with \"EEschema schema... version 2\"",
                  kLoaderTitle, kFlagsOk);
    return true;
}

void Loader::loadFile(std::string FN, const std::string& TITLE, bool root,
                      const std::string* parentFile, std::string path) {
    if (!resolve(FN, parentFile)) return;
    std::unique_ptr<FileRead> file = openFile(std::move(FN), TITLE, root);
    if (!file) return;
    file->sheet->Path = path;
    file->path = std::move(path);
    const SheetChain::Entry entry = chain_.enter(file->id);

    LineReader& in = *file->in;
    // Once the title is taken, only lines that begin with '$' matter out of blocks.
    bool titleTaken = port_.titleText() != "-";
    while (!in.atEnd()) {
        if (titleTaken && file->LN > 0) {
            in.skipLinesNotStartingWith('$');
            if (in.atEnd()) break;
        }
        std::string_view ST = in.readLine();
        ++file->LN;
        if (file->LN == 1 && refuseHeader(ST, file->FN)) return;
        if (ST.starts_with(kTitlePrefix)) {
            takeTitle(ST, file->FN);
            titleTaken = port_.titleText() != "-";
        } else if (ST == kCompStart) {
            readComponentBlock(*file);
        } else if (ST == kSheetStart) {
            readSheetBlock(in, file->FN, file->path);
        }
    }
    nameFinished();
    file->sheet->Loaded = in.stamp();
    if (ahead_) {
        if (std::optional<FileBytes> used = in.releaseBytes()) ahead_->giveBack(std::move(*used));
    }
}

// Opens the file, logs it and makes its sheet record; nullptr when it is not to be read.
std::unique_ptr<Loader::FileRead> Loader::openFile(std::string FN, const std::string& TITLE,
                                                   bool root) {
    auto file = std::make_unique<FileRead>();
    file->id = FileIdentity::of(FN);
    if (chain_.refersBack(port_, file->id, FN)) return nullptr;
    if (root) {
        // A root of another format is refused before the open document is given up.
        file->in = openReader(FN, file->id);
        if (!file->in->atEnd()) {
            ++file->LN;
            if (refuseHeader(file->in->readLine(), FN)) return nullptr;
        }
    }
    port_.log("Reading sheet " + FN);
    if (root) doc_.clear();
    file->sheet = doc_.insertSheet(TITLE, FN);
    if (twinCounters_.size() <= chain_.depth())
        twinCounters_.push_back(std::make_unique<TwinCounter>());
    file->twins = twinCounters_[chain_.depth()].get();
    file->twins->clear();
    if (!file->in) file->in = openReader(FN, file->id);
    if (file->id) {
        file->blocks = &blocks_[*file->id];
    } else {
        file->ownBlocks = std::make_unique<FileBlocks>();
        file->blocks = file->ownBlocks.get();
    }
    file->FN = std::move(FN);
    return file;
}

void Loader::takeTitle(std::string_view line, const std::string& FN) {
    if (port_.titleText() != "-") return;
    std::string_view title = line.substr(kTitlePrefix.size());
    if (!title.empty()) title.remove_suffix(1);
    port_.takeTitle(std::string(title), AbsoluteName(FN));
}

void Loader::readComponentBlock(FileRead& file) {
    LineReader& in = *file.in;
    BlockRead block;
    while (!in.atEnd()) {
        std::string_view ST = in.readLine();
        // Only the part line, the unit and instance lines, the field lines and the end of
        // the block matter: the first byte tells them from the position and orientation
        // lines.
        switch (ST.empty() ? '\0' : ST.front()) {
            case '$':
                if (ST == kCompEnd) {
                    finishComponent(file, block);
                    return;
                }
                continue;
            case 'F':
                // Field 0 repeats the reference of the part line; it is not read.
                if (block.comp != nullptr && !ST.starts_with(kReferenceFieldPrefix))
                    readField(ST, *block.comp);
                continue;
            case 'U':
                if (block.comp != nullptr && !block.unitLine && ST.starts_with(kUnitLinePrefix))
                    readUnitLine(ST, file, block);
                continue;
            case 'A':
                if (block.comp != nullptr && ST.starts_with(kInstanceLinePrefix))
                    readInstanceLine(ST, file, block);
                continue;
            case 'L':
                break;
            default:
                continue;
        }
        if (!ST.starts_with(kPartPrefix)) continue;
        finishComponent(file, block);
        if (ST.find('#') != std::string_view::npos) {
            // Power symbols and flags: the whole block is passed over.
            for (in.skipLinesNotStartingWith('$'); !in.atEnd(); in.skipLinesNotStartingWith('$'))
                if (in.readLine() == kCompEnd) return;
            return;
        }
        startComponent(ST, file, block);
    }
    finishComponent(file, block);
}

void Loader::startComponent(std::string_view partLine, FileRead& file, BlockRead& block) {
    block = BlockRead{};
    PKComponent comp = doc_.insertComponent(file.sheet);
    groups_.made(*comp);
    comp->Part = sharedTexts_.keep(PartLineName(partLine));
    comp->Reference = doc_.keepText(PartLineReference(partLine));
    joinBlockGroup(comp, file);
    block.comp = comp;
}

// The first unit line after the part line gives the block's time stamp and unit.
void Loader::readUnitLine(std::string_view line, FileRead& file, BlockRead& block) {
    const UnitLine unit = ParseUnitLine(line);
    TKComponent& comp = *block.comp;
    comp.Unit = unit.unit;
    comp.Stamp = doc_.keepText(unit.stamp);
    // The twins are counted when the block ends: by then the table's place for this stamp,
    // a read from memory, has been fetched.
    file.twins->expect(comp.Stamp.view());
    block.unitLine = true;
    replayEarlyInstances(file, block);
}

// Instance lines met before the unit line, read now that the time stamp is known.
void Loader::replayEarlyInstances(const FileRead& file, BlockRead& block) {
    std::vector<std::string> early;
    early.swap(block.earlyInstances);
    for (const std::string& l : early) readInstanceLine(l, file, block);
}

// The instance line whose path is this use's path followed by the block's time stamp
// gives the reference and unit KiCad shows for this use; the first such line counts.
void Loader::readInstanceLine(std::string_view line, const FileRead& file, BlockRead& block) {
    if (block.instance) return;
    if (!block.unitLine) {
        block.earlyInstances.emplace_back(line);  // the line's bytes go with the next read
        return;
    }
    std::optional<InstanceLine> instance = ParseInstanceLine(line);
    if (!instance) return;
    const std::string_view stamp = block.comp->Stamp;
    const std::string_view path = instance->path;
    if (path.size() != file.path.size() + stamp.size() || !path.starts_with(file.path) ||
        !path.ends_with(stamp))
        return;
    block.comp->Reference = doc_.keepText(instance->reference);
    block.comp->Unit = instance->unit;
    block.instance = true;
}

void Loader::finishComponent(FileRead& file, BlockRead& block) {
    if (block.comp == nullptr) return;
    if (!block.unitLine) {
        // No unit line: the block is known by the empty time stamp.
        block.unitLine = true;
        replayEarlyInstances(file, block);
    }
    file.twins->count(doc_, *block.comp);
    finished_.push_back(block.comp);
    block.comp = nullptr;
}

void Loader::readField(std::string_view line, TKComponent& comp) {
    const int kind = FieldLineKind(line);
    if (kind == 0) {
        readNamedField(line, comp);
        return;
    }
    std::string_view text = FieldText(line.substr(kValuePrefix.size()));
    if (kind == 2) {
        comp.Footpr = sharedTexts_.keep(text);
        return;
    }
    (kind == 1 ? comp.Value : comp.UserField) = doc_.keepText(text);
}

// A block read before (the file is used by several sheets) is the same component.
void Loader::joinBlockGroup(PKComponent comp, FileRead& file) {
    FileBlocks& blocks = *file.blocks;
    const std::uint32_t ordinal = file.ordinal++;
    comp->Block = ordinal;
    if (ordinal < blocks.serialOfBlock.size())
        groups_.sameBlock(*comp, blocks.serialOfBlock[ordinal]);
    else
        blocks.serialOfBlock.push_back(comp->Serial);
}

// A later line of the same name in the block overwrites an earlier one, as for fields 1-3.
void Loader::readNamedField(std::string_view line, TKComponent& comp) {
    std::optional<NamedFieldLine> field = ParseNamedFieldLine(line);
    if (!field) return;
    SetNamedField(comp, doc_.fieldNames().add(field->name), doc_.keepText(field->text));
}

void Loader::readSheetBlock(LineReader& in, const std::string& FN, const std::string& path) {
    std::string pending;
    std::string stamp;  // the sheet block's time stamp, for the path of the sheet's use
    while (!in.atEnd()) {
        std::string_view ST = in.readLine();
        if (ST == kSheetEnd) return;
        if (ST.starts_with(kUnitLinePrefix)) {
            stamp = SheetLineStamp(ST);
        } else if (ST.starts_with(kSheetNamePrefix)) {
            std::string_view rest = ST.substr(kSheetNamePrefix.size());
            std::size_t q = ClosingQuote(rest);
            pending = q == std::string_view::npos ? std::string_view{} : rest.substr(0, q);
        } else if (ST.starts_with(kSheetFilePrefix)) {
            nameFinished();
            loadFile(std::string(SheetLineFile(ST)), pending, false, &FN, path + stamp + "/");
        }
    }
}

}  // namespace

void LoadLegacySheet(Document& doc, UserPort& port, const std::string& FN) {
    const std::unique_ptr<FileReadAhead> ahead = FileReadAhead::start(FN);
    LoadLegacySheet(doc, port, FN, ahead.get());
}

void LoadLegacySheet(Document& doc, UserPort& port, const std::string& FN, FileReadAhead* ahead) {
    Loader loader(doc, port, FN, ahead);
    try {
        loader.loadFile(FN, kRootSheetName, true, nullptr, "/");
    } catch (...) {
        loader.nameFinished();  // what was read before the failure is said as before
        throw;
    }
    loader.formGroups();
}

}  // namespace zelvane
