// A sheet file read in pieces, in any order and on two threads, must give the bytes and
// stamp that one read from start to end gives; a file that changes while it is read gives
// what was read, and a failed read is an error, never a short file.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include "IoError.h"
#include "PosixFileLayer.h"
#include "SaveTargets.h"
#include "SheetFileRead.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

constexpr std::size_t P = SheetFileRead::kPiece;

std::string Bytes(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return out;
}

std::uint64_t HashOf(const std::string& bytes) {
    ByteHash hash;
    hash.update(bytes);
    return hash.value();
}

// The real calls, with a hook before each pread.
class HookedLayer : public PosixFileLayer {
  public:
    std::function<bool(int call)> beforeRead;  // false: the call fails with EIO
    ssize_t pread(int fd, char* buf, std::size_t size, off_t offset) override {
        if (beforeRead && !beforeRead(++calls_)) {
            errno = EIO;
            return -1;
        }
        return PosixFileLayer::pread(fd, buf, size, offset);
    }

  private:
    int calls_ = 0;
};

}  // namespace

TEST(SheetFileRead, PiecesInAnyOrderOnTwoThreadsGiveTheBytesAndStampOfOneRead) {
    TempDir dir;
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, P, P + 1, 5 * P + 17}) {
        SCOPED_TRACE(size);
        const std::string bytes = Bytes(size);
        const std::string name = dir.write("a.kicad_sch", bytes);
        PosixFileLayer fs;
        const SheetBytes once = ReadSheetFile(fs, name);
        EXPECT_TRUE(std::string_view(once.bytes) == bytes);
        EXPECT_EQ(once.stamp.hash, HashOf(bytes));

        SheetFileRead read(fs, name, FileText());
        // Odd pieces from the end on another thread, even ones from the start here.
        std::thread other([&] {
            for (std::size_t i = read.pieces(); i-- > 0;)
                if (i % 2 == 1) read.readPieces(i, 1);
        });
        for (std::size_t i = 0; i < read.pieces(); i += 2) read.readPieces(i, 1);
        other.join();
        const SheetBytes pieces = read.finish();
        EXPECT_TRUE(std::string_view(pieces.bytes) == bytes);
        EXPECT_EQ(pieces.stamp, once.stamp);
    }
}

// The file grows, shrinks or is rewritten after it was opened: the bytes are what the reads
// found (a piece read before the change keeps the old bytes, as a read from start to end
// would), and their hash is theirs, whichever piece saw the change.
TEST(SheetFileRead, AFileChangedWhileItIsReadGivesWhatWasReadAndItsHash) {
    struct Case {
        const char* what;
        std::string after;  // the file's content from this read on
        int atRead;         // counted from 1: piece after piece, then the read at the end
    };
    const std::string start = Bytes(3 * P + 100);
    const Case cases[] = {
        {"grown", start + "more bytes", 1},
        {"grown by pieces", start + Bytes(2 * P), 5},
        {"rewritten, as long", std::string(start.size(), 'x'), 3},
        {"shrunk inside a piece", start.substr(0, P + 10), 2},
        {"shrunk below the pieces read", start.substr(0, 2 * P), 4},
        {"emptied", "", 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir.write("a.kicad_sch", start);
        HookedLayer fs;
        fs.beforeRead = [&](int call) {
            if (call == c.atRead) WriteFile(name, c.after);
            return true;
        };
        SheetFileRead read(fs, name, FileText());
        for (std::size_t i = 0; i < read.pieces(); ++i) read.readPieces(i, 1);
        const SheetBytes out = read.finish();
        const std::size_t before = std::min(std::size_t(c.atRead - 1) * P, start.size());
        const std::string expected =
            start.substr(0, before) + (c.after.size() > before ? c.after.substr(before) : "");
        EXPECT_EQ(out.bytes.size(), expected.size());
        EXPECT_TRUE(std::string_view(out.bytes) == expected);
        EXPECT_EQ(out.stamp.hash, HashOf(expected));
    }
}

TEST(SheetFileRead, AFailedReadOfAnyPieceIsAnError) {
    TempDir dir;
    const std::string name = dir.write("a.kicad_sch", Bytes(3 * P));
    for (int failing : {1, 2, 3, 4}) {  // 4: the read that finds the end
        SCOPED_TRACE(failing);
        HookedLayer fs;
        fs.beforeRead = [&](int call) { return call != failing; };
        SheetFileRead read(fs, name, FileText());
        for (std::size_t i = 0; i < read.pieces(); ++i) read.readPieces(i, 1);
        try {
            read.finish();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read " + name + ": " + std::strerror(EIO));
        }
    }
}
