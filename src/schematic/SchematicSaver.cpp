#include "SchematicSaver.h"

#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "BufferedWriter.h"
#include "FileIdentity.h"
#include "IoError.h"
#include "LineReader.h"
#include "PosixFileLayer.h"
#include "ReplacementFile.h"
#include "SheetCopier.h"

namespace zelvane {

namespace {

constexpr const char* kBackupSuffix = ".zlvsav";

// Where a sheet file is on disk, or why it could not be found.
struct SheetFile {
    std::optional<FileIdentity> id;
    int error = 0;
};

class Saver {
  public:
    Saver(Document& doc, UserPort& port, FileLayer& fs) : doc_(doc), port_(port), fs_(fs) {}
    void run();

  private:
    PKSheet sheetOf(const TKComponent& comp) const;
    void markSheets();
    void findFiles();
    void buildLookups();
    std::string resolveLink(const std::string& fileName);
    void rewrite(const std::string& fileName, const BlockLookup& blocks);

    Document& doc_;
    UserPort& port_;
    FileLayer& fs_;
    std::unordered_map<const TKSheet*, SheetFile> files_;
    std::map<FileIdentity, BlockLookup> lookups_;
};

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

void Saver::run() {
    if (!port_.unsaved()) return;
    markSheets();
    findFiles();
    buildLookups();

    // All identities were taken before the first rewrite, which gives a file a new one.
    std::set<FileIdentity> done;
    static const BlockLookup kNone;
    for (PKSheet s = doc_.fSheet(); s; s = s->ps) {
        if (!s->Modified) continue;
        const SheetFile& file = files_[s];
        if (!file.id) throw IoError::fromErrno("Cannot open", s->FileName, file.error);
        if (!done.insert(*file.id).second) continue;
        auto it = lookups_.find(*file.id);
        rewrite(s->FileName, it == lookups_.end() ? kNone : it->second);
    }

    port_.setUnsaved(false);
    port_.log("Modifications saved.");
}

// The sheet record made for the file the component was read from; for a record that
// does not know it, the first sheet of its sheet name.
PKSheet Saver::sheetOf(const TKComponent& comp) const {
    return comp.Source ? comp.Source : doc_.findSheet(comp.SheetName);
}

void Saver::markSheets() {
    doc_.forEachComponent([&](const TKComponent& c) {
        if (!c.Modified) return;
        if (PKSheet s = sheetOf(c)) s->Modified = true;
    });
}

// Files are told apart by what their names lead to now. The loader keeps no identity of
// the files it read, so a sheet file replaced since loading is rewritten by its name, and
// its blocks take the texts of the records read under that name.
void Saver::findFiles() {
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
void Saver::buildLookups() {
    doc_.forEachComponent([&](const TKComponent& c) {
        PKSheet s = sheetOf(c);
        if (!s) return;
        const SheetFile& file = files_[s];
        if (!file.id) return;
        BlockLookup& blocks = lookups_[*file.id];
        if (blocks.size() <= c.Block) blocks.resize(c.Block + std::size_t{1});
        BlockEntry& entry = blocks[c.Block];
        entry.reference = c.Reference;
        if (c.Modified && !entry.modified) entry.modified = &c;
    });
}

// A sheet file that is a symbolic link stays a link: the file it leads to gets the new
// content, and the temporary file and the backup are made beside that file, where they
// can be renamed into place.
std::string Saver::resolveLink(const std::string& fileName) {
    struct stat st {};
    if (fs_.lstat(fileName, st) != 0) throw IoError::fromErrno("Cannot open", fileName, errno);
    if (!S_ISLNK(st.st_mode)) return fileName;
    std::string target;
    if (fs_.realPath(fileName, target) != 0)
        throw IoError::fromErrno("Cannot open", fileName, errno);
    return target;
}

void Saver::rewrite(const std::string& fileName, const BlockLookup& blocks) {
    const std::string path = resolveLink(fileName);
    InputFile input(fs_, path);
    struct stat st {};
    if (fs_.fstat(input.fd(), st) != 0) throw IoError::fromErrno("Cannot open", path, errno);
    if (S_ISDIR(st.st_mode)) throw IoError::fromErrno("Cannot read", path, EISDIR);
    // FIFOs and devices may block or never end.
    if (!S_ISREG(st.st_mode)) throw IoError("Cannot read " + path + ": not a regular file");

    ReplacementFile output(fs_, path);
    port_.log("Updating file " + fileName);
    {
        LineReader in([&](char* buf, std::size_t size) { return fs_.read(input.fd(), buf, size); },
                      path);
        BufferedWriter out(fs_, output.fd(), path);
        SheetCopier(in, out, blocks, doc_.fieldNames(), port_).run();
        out.flush();
    }
    output.commit(st.st_mode & 07777, path + kBackupSuffix);
}

}  // namespace

void SaveSchematics(Document& doc, UserPort& port, FileLayer& fs) {
    Saver(doc, port, fs).run();
}

void SaveSchematics(Document& doc, UserPort& port) {
    PosixFileLayer fs;
    SaveSchematics(doc, port, fs);
}

}  // namespace zelvane
