#include "SaveTargets.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "FileIdentity.h"
#include "IoError.h"
#include "SchematicSaver.h"

namespace zelvane {

namespace {

// A file opened for reading, closed when the scope ends.
class InputFile {
  public:
    InputFile(FileLayer& fs, const std::string& name) : fs_(fs), fd_(fs.openRead(name)) {
        if (fd_ < 0) throw IoError::fromErrno("Cannot open", name, errno);
    }
    // A failure to close a file that was only read loses nothing; it is not reported.
    ~InputFile() { fs_.close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const { return fd_; }

  private:
    FileLayer& fs_;
    int fd_;
};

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

// A sheet file that is a symbolic link stays a link: the file it leads to gets the new
// content, and the temporary file and the backup are made beside that file, where they
// can be renamed into place.
std::string ResolveLink(FileLayer& fs, const std::string& fileName) {
    struct stat st {};
    if (fs.lstat(fileName, st) != 0) throw IoError::fromErrno("Cannot open", fileName, errno);
    if (!S_ISLNK(st.st_mode)) return fileName;
    std::string target;
    if (fs.realPath(fileName, target) != 0)
        throw IoError::fromErrno("Cannot open", fileName, errno);
    return target;
}

// The one place that decides whether a save may replace a sheet file. A file nobody may
// write stays as it is, also for root, as KiCad keeps it. A second name of the file would
// keep the old content once the new file takes this name; the backup name is the one
// second name allowed (a save that stopped between its two renames leaves it).
std::string CannotReplace(FileLayer& fs, const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return "the file is write-protected";
    if (fs.access(path, W_OK) != 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY)
            return std::strerror(err);
        throw IoError::fromErrno("Cannot check the permissions of", path, err);
    }
    if (st.st_nlink <= 1) return {};
    auto names = static_cast<unsigned long>(st.st_nlink);
    struct stat backup {};
    if (fs.stat(path + kBackupSuffix, backup) == 0 && backup.st_dev == st.st_dev &&
        backup.st_ino == st.st_ino)
        --names;
    if (names <= 1) return {};
    return "the file has " + std::to_string(names) +
           " names (hard links); the others would keep the old content";
}

}  // namespace

std::vector<SaveTarget> FindSaveTargets(const Document& doc, FileLayer& fs) {
    return TargetFinder(doc, fs).run();
}

SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName) {
    return ReadSheetFile(fs, fileName, FileText());
}

SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName, FileText buffer) {
    return ReadSheetFile(fs, fileName, std::move(buffer), StampHash::WhileReading);
}

SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName, FileText buffer,
                         StampHash hashing) {
    SheetBytes out;
    out.bytes = std::move(buffer);
    out.path = ResolveLink(fs, fileName);
    InputFile input(fs, out.path);
    struct stat st {};
    if (fs.fstat(input.fd(), st) != 0) throw IoError::fromErrno("Cannot open", out.path, errno);
    if (S_ISDIR(st.st_mode)) throw IoError::fromErrno("Cannot read", out.path, EISDIR);
    // FIFOs and devices may block or never end.
    if (!S_ISREG(st.st_mode)) throw IoError("Cannot read " + out.path + ": not a regular file");
    out.mode = st.st_mode & 07777;
    out.id = FileIdentity{st.st_dev, st.st_ino};
    out.cannotReplace = CannotReplace(fs, out.path, st);

    // Read to the end, whatever size the file has grown to since the fstat().
    std::size_t used = 0;
    // Only bytes beyond the buffer's present size are cleared first. A buffer too small for
    // the file is given up before a new one is made: growing it would copy its old bytes and
    // double its room, and the memory a load touches is much of its time. A buffer that
    // serves file after file gets some room to spare for the next one.
    const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
    if (out.bytes.capacity() < room) {
        const bool reused = out.bytes.capacity() != 0;
        FileText().swap(out.bytes);
        out.bytes.reserve(reused ? room + room / 8 : room);
    }
    if (out.bytes.size() < room) out.bytes.resize(room);
    ByteHash hash;
    for (;;) {
        if (used == out.bytes.size()) out.bytes.resize(out.bytes.size() * 2 + 4096);
        const std::size_t piece = std::min(out.bytes.size() - used, ByteHash::kReadPiece);
        const ssize_t n = fs.read(input.fd(), out.bytes.data() + used, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError::fromErrno("Cannot read", out.path, errno);
        }
        if (n == 0) break;
        if (hashing == StampHash::WhileReading)
            hash.update(out.bytes.data() + used, static_cast<std::size_t>(n));
        used += static_cast<std::size_t>(n);
    }
    out.bytes.resize(used);
    out.stamp = FileStamp::of(st, hash.value());
    out.hashPending = hashing == StampHash::Later;
    return out;
}

void HashSheetBytes(SheetBytes& file) {
    if (!file.hashPending) return;
    ByteHash hash;
    hash.update(file.bytes);
    file.stamp.hash = hash.value();
    file.hashPending = false;
}

bool ChangedSinceLoad(const SaveTarget& target, const SheetBytes& now) {
    for (const TKSheet* s : target.sheets)
        if (s->Loaded.known && !(s->Loaded == now.stamp)) return true;
    return false;
}

}  // namespace zelvane
