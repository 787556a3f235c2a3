#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "IoError.h"
#include "PosixFileLayer.h"
#include "SaverTest.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

enum class Op {
    Open,
    Read,
    CreateTemp,
    Write,
    Fsync,
    CloseInput,
    Close,
    Fchmod,
    Fstat,
    Stat,
    Lstat,
    Access,
    RealPath,
    Link,
    Rename,
    Unlink
};

const char* Name(Op op) {
    static const char* const names[] = {
        "open",     "read",   "mkstemp", "write", "fsync", "close of the input",
        "close",    "fchmod", "fstat",   "stat",  "lstat", "access",
        "realpath", "link",   "rename",  "unlink"};
    return names[static_cast<int>(op)];
}

// Makes the real calls, except that the nth call of one kind fails with a chosen errno.
// A failing close still releases the descriptor, as Linux does.
class FaultyFileLayer : public PosixFileLayer {
  public:
    void failAt(Op op, int nth, int err) {
        op_ = op;
        nth_ = nth;
        err_ = err;
    }
    const std::map<Op, int>& calls() const { return calls_; }

    int openRead(const std::string& name) override {
        if (fails(Op::Open)) return -1;
        int fd = PosixFileLayer::openRead(name);
        if (fd >= 0) inputs_.insert(fd);
        return fd;
    }
    ssize_t pread(int fd, char* buf, std::size_t size, off_t offset) override {
        return fails(Op::Read) ? -1 : PosixFileLayer::pread(fd, buf, size, offset);
    }
    int createTemp(std::string& nameTemplate) override {
        return fails(Op::CreateTemp) ? -1 : PosixFileLayer::createTemp(nameTemplate);
    }
    ssize_t write(int fd, const char* buf, std::size_t size) override {
        return fails(Op::Write) ? -1 : PosixFileLayer::write(fd, buf, size);
    }
    int fsync(int fd) override { return fails(Op::Fsync) ? -1 : PosixFileLayer::fsync(fd); }
    int close(int fd) override {
        bool input = inputs_.erase(fd) > 0;
        bool fail = fails(input ? Op::CloseInput : Op::Close);
        int rc = PosixFileLayer::close(fd);
        if (fail) errno = err_;
        return fail ? -1 : rc;
    }
    int fchmod(int fd, mode_t mode) override {
        return fails(Op::Fchmod) ? -1 : PosixFileLayer::fchmod(fd, mode);
    }
    int fstat(int fd, struct stat& st) override {
        return fails(Op::Fstat) ? -1 : PosixFileLayer::fstat(fd, st);
    }
    int stat(const std::string& name, struct stat& st) override {
        return fails(Op::Stat) ? -1 : PosixFileLayer::stat(name, st);
    }
    int lstat(const std::string& name, struct stat& st) override {
        return fails(Op::Lstat) ? -1 : PosixFileLayer::lstat(name, st);
    }
    int access(const std::string& name, int mode) override {
        return fails(Op::Access) ? -1 : PosixFileLayer::access(name, mode);
    }
    int realPath(const std::string& name, std::string& resolved) override {
        return fails(Op::RealPath) ? -1 : PosixFileLayer::realPath(name, resolved);
    }
    int link(const std::string& from, const std::string& to) override {
        return fails(Op::Link) ? -1 : PosixFileLayer::link(from, to);
    }
    int rename(const std::string& from, const std::string& to) override {
        return fails(Op::Rename) ? -1 : PosixFileLayer::rename(from, to);
    }
    int unlink(const std::string& name) override {
        return fails(Op::Unlink) ? -1 : PosixFileLayer::unlink(name);
    }

  private:
    bool fails(Op op) {
        if (++calls_[op] != nth_ || op != op_) return false;
        errno = err_;
        return true;
    }

    Op op_ = Op::Open;
    int nth_ = 0;
    int err_ = 0;
    std::map<Op, int> calls_;
    std::set<int> inputs_;
};

// root.sch refers to b.sch and sub/c.sch, and each holds one edited component. b.sch is
// large. The save visits sub/c.sch, b.sch and root.sch in this order (the sheet list's).
// The same three files as .kicad_sch files, for the same save of the other format.
struct ThreeFiles {
    SaveSession s;
    struct File {
        std::string name, before, after;
    };
    std::vector<File> files;
    const std::string oldBackup = "an older backup\n";

    explicit ThreeFiles(SchematicFormat format = SchematicFormat::Legacy) {
        if (format == SchematicFormat::Legacy)
            writeLegacy();
        else
            writeSexpr();
        for (const File& f : files) {
            s.write(f.name, f.before);
            s.write(f.name + ".zlvsav", oldBackup);
        }
        s.load(files.back().name);
        s.edit("R1", 1, "1k");
        s.edit("C1", 1, "2n");
        s.edit("R3", 1, "33");
        s.port.logLines.clear();
    }

    void writeLegacy() {
        std::string filler;
        for (int i = 0; i < 12000; ++i)
            filler += "Text Notes 1000 " + std::to_string(i) + " 0    60   ~ 0\nfiller\n";
        const std::string sheets =
            "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n"
            "$Sheet\nF0 \"C\" 60\nF1 \"sub/c.sch\" 60\n$EndSheet\n";
        auto value = [](const char* ref, const char* text) {
            return Block(std::string("L R ") + ref,
                         std::string("F 1 \"") + text + "\" H 0 0 50  0000 C CNN\n");
        };
        files = {
            {"sub/c.sch", kHeader + value("R3", "3"), kHeader + value("R3", "33")},
            {"b.sch", kHeader + filler + value("C1", "1n"), kHeader + filler + value("C1", "2n")},
            {"root.sch", kHeader + value("R1", "10k") + sheets,
             kHeader + value("R1", "1k") + sheets}};
    }

    // Large enough for its plan to be parsed in parts on two threads.
    void writeSexpr() {
        const std::string head = "(kicad_sch (version 20230121) (generator eeschema)\n";
        std::string filler;
        for (int i = 0; i < 12000; ++i)
            filler += "  (text \"filler " + std::to_string(i) + "\" (at 10 " + std::to_string(i) +
                      " 0))\n";
        auto symbol = [](const char* ref, const char* text, const char* uuid) {
            return std::string("  (symbol (lib_id \"Device:R\") (at 0 0 0) (unit 1)\n") +
                   "    (uuid " + uuid + ")\n    (property \"Reference\" \"" + ref +
                   "\" (at 0 0 0))\n    (property \"Value\" \"" + text + "\" (at 0 0 0))\n  )\n";
        };
        const std::string sheets =
            "  (sheet (at 0 0) (size 10 10) (uuid 22222222-0000-0000-0000-00000000000b)\n"
            "    (property \"Sheetname\" \"B\" (at 0 0 0))\n"
            "    (property \"Sheetfile\" \"b.kicad_sch\" (at 0 0 0)))\n"
            "  (sheet (at 0 0) (size 10 10) (uuid 22222222-0000-0000-0000-00000000000c)\n"
            "    (property \"Sheetname\" \"C\" (at 0 0 0))\n"
            "    (property \"Sheetfile\" \"sub/c.kicad_sch\" (at 0 0 0)))\n";
        const char* const r3 = "aaaaaaaa-0000-0000-0000-000000000003";
        const char* const c1 = "aaaaaaaa-0000-0000-0000-0000000000c1";
        const char* const r1 = "aaaaaaaa-0000-0000-0000-000000000001";
        files = {{"sub/c.kicad_sch", head + symbol("R3", "3", r3) + ")\n",
                  head + symbol("R3", "33", r3) + ")\n"},
                 {"b.kicad_sch", head + filler + symbol("C1", "1n", c1) + ")\n",
                  head + filler + symbol("C1", "2n", c1) + ")\n"},
                 {"root.kicad_sch", head + symbol("R1", "10k", r1) + sheets + ")\n",
                  head + symbol("R1", "1k", r1) + sheets + ")\n"}};
    }

    // Which version `content` is, in a word: large files are compared without diffs.
    std::string versionOf(const std::string& content, const File& f) const {
        if (content == f.before) return "old";
        if (content == f.after) return "new";
        if (content == oldBackup) return "older backup";
        return "damaged";
    }
    std::string now(const File& f) const { return versionOf(s.read(f.name), f); }
    std::string backup(const File& f) const { return versionOf(s.read(f.name + ".zlvsav"), f); }

    // Each file holds its old or its new content; one with its new content has its old
    // content as backup. Before the swaps every file is old with the older backup; a swap
    // that failed half-way may have made the old content the backup already.
    void expectCompleteVersions(bool swapsBegan) {
        for (const File& f : files) {
            SCOPED_TRACE(f.name);
            if (now(f) == "new") {
                EXPECT_TRUE(swapsBegan);
                EXPECT_EQ(backup(f), "old");
            } else {
                EXPECT_EQ(now(f), "old");
                if (swapsBegan)
                    EXPECT_TRUE(backup(f) == "older backup" || backup(f) == "old") << backup(f);
                else
                    EXPECT_EQ(backup(f), "older backup");
            }
        }
        EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
    }

    // A save without faults afterwards: every file new, with its old content as backup.
    void expectSavedWithoutFault() {
        s.save();
        EXPECT_FALSE(s.port.red);
        EXPECT_EQ(s.port.logLines.back(), "Modifications saved.");
        for (const File& f : files) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(now(f), "new");
            EXPECT_EQ(backup(f), "old");
        }
        EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
    }
};

// Saves through `layer`; returns the error text, or nothing when the save succeeded.
std::optional<std::string> SaveThrough(SaveSession& s, FileLayer& layer) {
    try {
        s.save(&layer);
    } catch (const IoError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

namespace {

void EveryFailingStep(SchematicFormat format) {
    FaultyFileLayer counter;
    {
        ThreeFiles t(format);
        t.s.save(&counter);
        ASSERT_EQ(t.now(t.files[1]), "new");
    }
    int failures = 0;
    for (auto [op, count] : counter.calls()) {
        for (int nth = 1; nth <= count; ++nth) {
            SCOPED_TRACE(std::string(Name(op)) + " #" + std::to_string(nth));
            const int err = op == Op::Write ? ENOSPC : EIO;
            ThreeFiles t(format);
            FaultyFileLayer layer;
            layer.failAt(op, nth, err);

            std::optional<std::string> error = SaveThrough(t.s, layer);

            const bool swapsBegan = !t.s.port.logLines.empty();
            // Closing a file that was read to its end, and removing a spare name, lose
            // nothing when they fail.
            if (op == Op::CloseInput || op == Op::Unlink) {
                EXPECT_FALSE(error);
                EXPECT_FALSE(t.s.port.red);
            } else {
                ASSERT_TRUE(error);
                ++failures;
                EXPECT_TRUE(Contains(*error, std::strerror(err))) << *error;
                EXPECT_TRUE(t.s.port.red);
                EXPECT_TRUE(t.s.port.logLines.empty() ||
                            t.s.port.logLines.back() != "Modifications saved.");
                const bool folderSync = Contains(*error, "Cannot sync the folder");
                if (swapsBegan && !folderSync) {
                    EXPECT_TRUE(Contains(*error, "\nFiles saved: ")) << *error;
                    EXPECT_TRUE(Contains(*error, "\nFiles not saved: ")) << *error;
                }
                if (!swapsBegan) {
                    EXPECT_TRUE(error->ends_with("\nNothing was saved.")) << *error;
                }
                if (folderSync) {
                    for (const auto& f : t.files) EXPECT_EQ(t.now(f), "new") << f.name;
                }
            }
            t.expectCompleteVersions(swapsBegan);
            t.expectSavedWithoutFault();
        }
    }
    EXPECT_GT(failures, 20);
}

}  // namespace

// Every call of every kind that a three-file save makes is failed in turn, in each format.
// Before the first file is swapped in, a failure leaves everything as it was; during the
// swaps the report names the files saved and those not; after them only the folder sync
// can fail.
TEST(SaverFaults, EveryFailingStepLeavesCompleteFilesAndASecondSaveSucceeds) {
    for (const SchematicFormat format : {SchematicFormat::Legacy, SchematicFormat::Sexpr}) {
        SCOPED_TRACE(format == SchematicFormat::Legacy ? "legacy" : ".kicad_sch");
        EveryFailingStep(format);
    }
}

// A failure in the second swap: the first file stays saved, the others keep their
// contents and backups, and the report says so.
TEST(SaverFaults, AFailureDuringTheSwapsNamesTheFilesSavedAndThoseNot) {
    ThreeFiles t;
    FaultyFileLayer layer;
    layer.failAt(Op::Link, 2, EIO);  // the backup name of b.sch

    std::optional<std::string> error = SaveThrough(t.s, layer);

    ASSERT_TRUE(error);
    EXPECT_EQ(*error,
              "Cannot make a backup of b.sch: Input/output error\n"
              "Files saved: sub/c.sch\nFiles not saved: b.sch, root.sch");
    EXPECT_EQ(t.now(t.files[0]), "new");
    EXPECT_EQ(t.backup(t.files[0]), "old");
    for (std::size_t i : {1, 2}) {
        EXPECT_EQ(t.now(t.files[i]), "old");
        EXPECT_EQ(t.backup(t.files[i]), "older backup");
    }
    EXPECT_EQ(t.s.port.logLines,
              (std::vector<std::string>{"Updating file sub/c.sch", "Updating file b.sch"}));
    EXPECT_TRUE(t.s.port.red);
}

// Where files cannot have a second name, the backup is made by renaming; if the new
// file then cannot be moved in, the old one is moved back into place.
TEST(SaverFaults, WithoutHardLinksTheBackupIsMadeByRenaming) {
    class LinklessLayer : public FaultyFileLayer {
      public:
        int link(const std::string&, const std::string&) override {
            errno = EPERM;
            return -1;
        }
    };
    {
        ThreeFiles t;
        LinklessLayer layer;
        EXPECT_FALSE(SaveThrough(t.s, layer));
        for (const auto& f : t.files) {
            EXPECT_EQ(t.now(f), "new") << f.name;
            EXPECT_EQ(t.backup(f), "old") << f.name;
        }
    }
    {
        ThreeFiles t;
        LinklessLayer layer;
        layer.failAt(Op::Rename, 4, EIO);  // b.sch's new file into place
        std::optional<std::string> error = SaveThrough(t.s, layer);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(std::strerror(EIO)), std::string::npos);
        EXPECT_EQ(t.now(t.files[0]), "new");
        EXPECT_EQ(t.now(t.files[1]), "old");
        EXPECT_EQ(t.now(t.files[2]), "old");
        EXPECT_EQ(t.s.leftovers(), std::vector<std::string>{});
        EXPECT_TRUE(t.s.port.red);
    }
}

namespace {

// A small tmpfs mounted on a folder for one test; only root may mount one.
class ScratchDisk {
  public:
    ScratchDisk(const fs::path& where, const std::string& options) : where_(where) {
        fs::create_directories(where_);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScratchDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    explicit operator bool() const { return mounted_; }
    bool remount(unsigned long flags, const std::string& options) {
        return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | flags, options.c_str()) == 0;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
};

}  // namespace

// Root may write into any folder, so for root a read-only tmpfs stands for the folder.
TEST(SaverFaults, AReadOnlyFolderStopsTheSaveBeforeAnyChange) {
    SaveSession s;
    ScratchDisk disk(s.dir.path() / "ro", "size=1m");
    if (::geteuid() == 0 && !disk) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string original = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("ro/a.sch", original);
    s.load("ro/a.sch");
    s.edit("R1", 1, "1k");
    if (disk)
        ASSERT_TRUE(disk.remount(MS_RDONLY, "size=1m"));
    else
        fs::permissions(s.dir.path() / "ro", fs::perms::owner_write, fs::perm_options::remove);
    s.port.logLines.clear();

    try {
        s.save();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(disk ? EROFS : EACCES)),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(s.read("ro/a.sch"), original);
    EXPECT_FALSE(s.exists("ro/a.sch.zlvsav"));
    EXPECT_TRUE(s.port.logLines.empty());
    EXPECT_TRUE(s.port.red);
}

TEST(SaverFaults, AFullDiskStopsTheSaveAndTheNextSaveSucceedsOnceThereIsRoom) {
    SaveSession s;
    ScratchDisk disk(s.dir.path() / "disk", "size=64k");
    if (!disk) GTEST_SKIP() << "cannot mount a small tmpfs here";
    std::string filler;
    while (filler.size() < 40000) filler += "Text Notes 1000 1000 0    60   ~ 0\nfiller\n";
    const std::string original =
        kHeader + filler + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("disk/a.sch", original);
    s.write("disk/a.sch.zlvsav", "older backup");
    s.load("disk/a.sch");
    s.edit("R1", 1, "1k");

    try {
        s.save();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(s.read("disk/a.sch") == original);
    EXPECT_EQ(s.read("disk/a.sch.zlvsav"), "older backup");
    EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(s.port.red);

    ASSERT_TRUE(disk.remount(0, "size=256k"));
    s.save();
    const std::string saved = s.read("disk/a.sch");
    EXPECT_TRUE(saved.ends_with(Block("L R R1", "F 1 \"1k\" H 0 0 50  0000 C CNN\n")));
    EXPECT_EQ(saved.size(), original.size() - 1);
    EXPECT_TRUE(s.read("disk/a.sch.zlvsav") == original);
    EXPECT_FALSE(s.port.red);
}
