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
    RealPath,
    Link,
    Rename,
    Unlink
};

const char* Name(Op op) {
    static const char* const names[] = {
        "open",  "read",   "mkstemp", "write", "fsync", "close of the input",
        "close", "fchmod", "fstat",   "stat",  "lstat", "realpath",
        "link",  "rename", "unlink"};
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
    ssize_t read(int fd, char* buf, std::size_t size) override {
        return fails(Op::Read) ? -1 : PosixFileLayer::read(fd, buf, size);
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

// root.sch refers to b.sch, and each holds one edited component. b.sch is large enough
// to be read and written in several calls. The sheet list puts b.sch first.
struct TwoFiles {
    SaveSession s;
    std::string a, b, aNew, bNew;
    const std::string oldBackup = "an older backup\n";

    TwoFiles() {
        std::string filler;
        for (int i = 0; i < 12000; ++i)
            filler += "Text Notes 1000 " + std::to_string(i) + " 0    60   ~ 0\nfiller\n";
        b = kHeader + filler + Block("L C C1", "F 1 \"1n\" H 0 0 50  0000 C CNN\n");
        a = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n") +
            "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n";
        aNew = kHeader + Block("L R R1", "F 1 \"1k\" H 0 0 50  0000 C CNN\n") +
               "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n";
        bNew = kHeader + filler + Block("L C C1", "F 1 \"2n\" H 0 0 50  0000 C CNN\n");
        s.write("root.sch", a);
        s.write("b.sch", b);
        s.write("root.sch.zlvsav", oldBackup);
        s.write("b.sch.zlvsav", oldBackup);
        s.load("root.sch");
        s.edit("R1", 1, "1k");
        s.edit("C1", 1, "2n");
        s.port.logLines.clear();
    }

    // Which version `content` is, in a word: large files are compared without diffs.
    std::string versionOf(const std::string& content, const std::string& before,
                          const std::string& after) const {
        if (content == before) return "old";
        if (content == after) return "new";
        if (content == oldBackup) return "older backup";
        return "damaged";
    }

    // Each file holds its old or its new content; a file with its new content has its
    // old content as backup, and one with its old content has either as backup.
    void expectCompleteVersions() {
        for (auto [name, before, after] : {std::tuple{"root.sch", a, aNew}, {"b.sch", b, bNew}}) {
            SCOPED_TRACE(name);
            std::string now = versionOf(s.read(name), before, after);
            std::string backup = versionOf(s.read(std::string(name) + ".zlvsav"), before, after);
            if (now == "new") {
                EXPECT_EQ(backup, "old");
            } else {
                EXPECT_EQ(now, "old");
                EXPECT_TRUE(backup == "older backup" || backup == "old") << backup;
            }
        }
        EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
    }

    // A save without faults afterwards writes both files; a file that the failed save had
    // already written keeps that as its backup.
    void expectSavedWithoutFault() {
        s.save();
        EXPECT_FALSE(s.port.red);
        EXPECT_EQ(s.port.logLines.back(), "Modifications saved.");
        for (auto [name, before, after] : {std::tuple{"root.sch", a, aNew}, {"b.sch", b, bNew}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(versionOf(s.read(name), before, after), "new");
            std::string backup = versionOf(s.read(std::string(name) + ".zlvsav"), before, after);
            EXPECT_TRUE(backup == "old" || backup == "new") << backup;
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

}  // namespace

// Every call of every kind that a two-file save makes is failed in turn.
TEST(SaverFaults, EveryFailingStepLeavesCompleteFilesAndASecondSaveSucceeds) {
    FaultyFileLayer counter;
    {
        TwoFiles t;
        t.s.save(&counter);
        ASSERT_TRUE(t.s.read("b.sch") == t.bNew);
        ASSERT_GE(counter.calls().at(Op::Write), 3);  // b.sch takes several writes
    }
    for (auto [op, count] : counter.calls()) {
        for (int nth = 1; nth <= count; ++nth) {
            SCOPED_TRACE(std::string(Name(op)) + " #" + std::to_string(nth));
            const int err = op == Op::Write ? ENOSPC : EIO;
            TwoFiles t;
            FaultyFileLayer layer;
            layer.failAt(op, nth, err);

            std::optional<std::string> error = SaveThrough(t.s, layer);

            // Closing a file that was read to its end, and removing a spare name, lose
            // nothing when they fail.
            if (op == Op::CloseInput || op == Op::Unlink) {
                EXPECT_FALSE(error);
                EXPECT_FALSE(t.s.port.red);
            } else {
                ASSERT_TRUE(error);
                EXPECT_NE(error->find(std::strerror(err)), std::string::npos) << *error;
                EXPECT_TRUE(t.s.port.red);
                EXPECT_TRUE(t.s.port.logLines.empty() ||
                            t.s.port.logLines.back() != "Modifications saved.");
            }
            t.expectCompleteVersions();
            t.expectSavedWithoutFault();
        }
    }
}

// When the second file fails, the first stays saved and the second keeps its content.
TEST(SaverFaults, AFailureInTheSecondFileKeepsTheFirstSaved) {
    TwoFiles t;
    FaultyFileLayer layer;
    layer.failAt(Op::Open, 2, EACCES);

    std::optional<std::string> error = SaveThrough(t.s, layer);

    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "Cannot open root.sch: Permission denied");
    EXPECT_EQ(t.versionOf(t.s.read("b.sch"), t.b, t.bNew), "new");
    EXPECT_EQ(t.versionOf(t.s.read("b.sch.zlvsav"), t.b, t.bNew), "old");
    EXPECT_EQ(t.s.read("root.sch"), t.a);
    EXPECT_EQ(t.s.read("root.sch.zlvsav"), t.oldBackup);
    EXPECT_EQ(t.s.port.logLines, std::vector<std::string>{"Updating file b.sch"});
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
        TwoFiles t;
        LinklessLayer layer;
        EXPECT_FALSE(SaveThrough(t.s, layer));
        EXPECT_EQ(t.versionOf(t.s.read("b.sch"), t.b, t.bNew), "new");
        EXPECT_EQ(t.versionOf(t.s.read("b.sch.zlvsav"), t.b, t.bNew), "old");
        EXPECT_EQ(t.s.read("root.sch"), t.aNew);
        EXPECT_EQ(t.s.read("root.sch.zlvsav"), t.a);
    }
    {
        TwoFiles t;
        LinklessLayer layer;
        layer.failAt(Op::Rename, 2, EIO);  // b.sch's new file into place
        std::optional<std::string> error = SaveThrough(t.s, layer);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(std::strerror(EIO)), std::string::npos);
        EXPECT_EQ(t.versionOf(t.s.read("b.sch"), t.b, t.bNew), "old");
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
