#include "SaveTargets.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "FileIdentity.h"
#include "IoError.h"
#include "SchematicSaver.h"
#include "SheetFileRead.h"

namespace zelvane {

namespace {

// Where a sheet file is on disk, or why it could not be found.
struct SheetFile {
    std::optional<FileIdentity> id;
    int error = 0;
};

// The sheet record made for the file the component was read from; for a record that
// does not know it, the first sheet of its sheet name.
PKSheet SheetOf(const Document& doc, const TKComponent& comp) {
    return comp.Source ? comp.Source : doc.findSheet(comp.SheetName);
}

class TargetFinder {
  public:
    TargetFinder(const Document& doc, FileLayer& fs) : doc_(doc), fs_(fs) {}
    std::vector<SaveTarget> run();

  private:
    void findFiles();
    void buildLookups(std::set<const TKSheet*>& marked);
    void listUses(OldInstanceUses& uses) const;

    const Document& doc_;
    FileLayer& fs_;
    std::unordered_map<const TKSheet*, SheetFile> files_;
    std::map<FileIdentity, BlockLookup> lookups_;
};

std::vector<SaveTarget> TargetFinder::run() {
    std::set<const TKSheet*> marked;
    doc_.forEachSheet([&](const TKSheet& s) {
        if (s.Modified) marked.insert(&s);
    });
    findFiles();
    buildLookups(marked);

    std::map<FileIdentity, std::vector<PKSheet>> sheets;
    for (PKSheet s = doc_.fSheet(); s; s = s->ps)
        if (const SheetFile& file = files_[s]; file.id) sheets[*file.id].push_back(s);
    // A KiCad 6 root lists the value and footprint of every use in the hierarchy: it is
    // visited whenever a component is modified.
    PKSheet root = nullptr;
    for (PKSheet s = doc_.fSheet(); s; s = s->ps) root = s;
    const bool rootLists = doc_.rootListsUses() && root && !marked.empty();
    if (rootLists) marked.insert(root);
    std::vector<SaveTarget> targets;
    std::set<FileIdentity> done;
    std::string vanished;
    for (PKSheet s = doc_.fSheet(); s; s = s->ps) {
        if (!marked.count(s)) continue;
        const SheetFile& file = files_[s];
        if (!file.id) {
            if (!vanished.empty()) vanished += '\n';
            vanished += IoError::fromErrno("Cannot open", s->FileName, file.error).what();
            continue;
        }
        if (!done.insert(*file.id).second) continue;
        targets.push_back({s->FileName, sheets[*file.id], {}, {}});
        if (auto blocks = lookups_.find(*file.id); blocks != lookups_.end())
            targets.back().blocks = std::move(blocks->second);
        if (rootLists && s == root) {
            listUses(targets.back().oldInstances);
        }
    }
    if (!vanished.empty()) throw IoError(vanished);
    return targets;
}

// The modified records that a KiCad 6 root's list names, and every other record that shares
// an entry with one: symbols that share a uuid (twins) share their entry, whose value the
// editor may only write when they all hold it. Only twins share one, so only files with
// twins have every record looked at twice.
void TargetFinder::listUses(OldInstanceUses& uses) const {
    const auto key = [](const TKComponent& c) { return c.Source->Path + c.Stamp.str(); };
    bool twins = false;
    doc_.forEachComponent([&](const TKComponent& c) {
        if (!c.InRootList || !c.Source) return;
        twins = twins || c.Twin > 0;
        if (c.Modified || c.Twin > 0) uses[key(c)].push_back(&c);
    });
    if (!twins) return;
    doc_.forEachComponent([&](const TKComponent& c) {
        if (!c.InRootList || !c.Source || c.Modified || c.Twin > 0) return;
        if (const auto it = uses.find(key(c)); it != uses.end()) it->second.push_back(&c);
    });
}

// Files are told apart by what their names lead to now. A sheet file replaced since
// loading is rewritten by its name, and its blocks take the texts of the records read
// under that name.
void TargetFinder::findFiles() {
    std::unordered_map<std::string, SheetFile> byName;
    doc_.forEachSheet([&](const TKSheet& s) {
        auto [it, added] = byName.try_emplace(s.FileName);
        if (added) {
            struct stat st {};
            if (fs_.stat(s.FileName, st) == 0)
                it->second.id = FileIdentity{st.st_dev, st.st_ino};
            else
                it->second.error = errno;
        }
        files_[&s] = it->second;
    });
}

// Records of every read of a file count for it, whichever sheet record they came with.
// This and SheetCopier::componentOf are the only places that tie blocks to records. The
// sheets that hold a modified record go to `marked`. A sheet's records follow each other in
// the list, so its file and lookup are found once for each run of them.
void TargetFinder::buildLookups(std::set<const TKSheet*>& marked) {
    PKSheet sheet = nullptr;
    BlockLookup* lookup = nullptr;  // of `sheet`'s file, if it has one
    bool sheetMarked = false;
    doc_.forEachComponent([&](const TKComponent& c) {
        PKSheet s = SheetOf(doc_, c);
        if (!s) return;
        if (s != sheet) {
            sheet = s;
            sheetMarked = false;
            const SheetFile& file = files_[s];
            lookup = file.id ? &lookups_[*file.id] : nullptr;
        }
        if (c.Modified && !sheetMarked) {
            marked.insert(s);
            sheetMarked = true;
        }
        if (!lookup) return;
        BlockLookup& blocks = *lookup;
        if (blocks.size() <= c.Block) blocks.resize(c.Block + std::size_t{1});
        BlockEntry& entry = blocks[c.Block];
        if (entry.part.data() == nullptr || c.Serial < entry.serial) {
            entry.stamp = c.Stamp;
            entry.twin = c.Twin;
            entry.part = c.Part;
            entry.reference = c.Reference;
            entry.serial = c.Serial;
        }
        if (c.Modified && !entry.modified) entry.modified = &c;
    });
}

}  // namespace

std::vector<SaveTarget> FindSaveTargets(const Document& doc, FileLayer& fs) {
    return TargetFinder(doc, fs).run();
}

SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName) {
    return ReadSheetFile(fs, fileName, FileText());
}

SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName, FileText buffer) {
    SheetFileRead read(fs, fileName, std::move(buffer));
    constexpr std::size_t kAtOnce = ByteHash::kReadPiece / SheetFileRead::kPiece;
    for (std::size_t i = 0; i < read.pieces(); i += kAtOnce)
        read.readPieces(i, std::min(kAtOnce, read.pieces() - i));
    return read.finish();
}

bool ChangedSinceLoad(const SaveTarget& target, const SheetBytes& now) {
    for (const TKSheet* s : target.sheets)
        if (s->Loaded.known && !(s->Loaded == now.stamp)) return true;
    return false;
}

}  // namespace zelvane
