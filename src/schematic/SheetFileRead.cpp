#include "SheetFileRead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "IoError.h"
#include "SchematicSaver.h"

namespace zelvane {

namespace {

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

SheetFileRead::SheetFileRead(FileLayer& fs, const std::string& fileName, FileText buffer)
    : fs_(fs) {
    out_.bytes = std::move(buffer);
    out_.path = ResolveLink(fs, fileName);
    fd_ = fs.openRead(out_.path);
    if (fd_ < 0) throw IoError::fromErrno("Cannot open", out_.path, errno);
    try {
        if (fs.fstat(fd_, st_) != 0) throw IoError::fromErrno("Cannot open", out_.path, errno);
        if (S_ISDIR(st_.st_mode)) throw IoError::fromErrno("Cannot read", out_.path, EISDIR);
        // FIFOs and devices may block or never end.
        if (!S_ISREG(st_.st_mode))
            throw IoError("Cannot read " + out_.path + ": not a regular file");
        out_.mode = st_.st_mode & 07777;
        out_.id = FileIdentity{st_.st_dev, st_.st_ino};
        out_.cannotReplace = CannotReplace(fs, out_.path, st_);
    } catch (...) {
        fs.close(fd_);
        throw;
    }
    size_ = static_cast<std::size_t>(st_.st_size);
    // Only bytes beyond the buffer's present size are cleared first. A buffer too small for
    // the file is given up before a new one is made: growing it would copy its old bytes and
    // double its room, and the memory a load touches is much of its time. A buffer that
    // serves file after file gets some room to spare for the next one. One byte more than
    // the file lets the first read after its end find that it ends there.
    const std::size_t room = size_ + 1;
    if (out_.bytes.capacity() < room) {
        const bool reused = out_.bytes.capacity() != 0;
        FileText().swap(out_.bytes);
        out_.bytes.reserve(reused ? room + room / 8 : room);
    }
    if (out_.bytes.size() < room) out_.bytes.resize(room);
    pieces_.resize((size_ + kPiece - 1) / kPiece);
}

// A failure to close a file that was only read loses nothing; it is not reported.
SheetFileRead::~SheetFileRead() {
    fs_.close(fd_);
}

std::size_t SheetFileRead::expected(std::size_t i) const {
    return std::min(kPiece, size_ - i * kPiece);
}

void SheetFileRead::readPieces(std::size_t first, std::size_t count) noexcept {
    const std::size_t from = first * kPiece;
    const std::size_t want = std::min(count * kPiece, size_ - from);
    std::size_t got = 0;
    int error = 0;
    while (got < want) {
        const ssize_t n = fs_.pread(fd_, out_.bytes.data() + from + got, want - got,
                                    static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    for (std::size_t i = first; i < first + count; ++i) {
        Piece& piece = pieces_[i];
        const std::size_t at = (i - first) * kPiece;
        piece.size = got > at ? std::min(got - at, expected(i)) : 0;
        if (piece.size < expected(i)) piece.error = error;
        if (piece.size == expected(i))
            piece.hash = ByteHash::pieceValue(out_.bytes.data() + from + at, piece.size);
        piece.read = true;
    }
}

// Reads on from `used` (where a piece begins, or the size the file had when opened) to the
// end of the file, the buffer grown as needed; the size read in all.
std::size_t SheetFileRead::readFrom(std::size_t used) {
    for (;;) {
        if (used == out_.bytes.size()) out_.bytes.resize(out_.bytes.size() * 2 + 4096);
        const std::size_t piece = std::min(out_.bytes.size() - used, kPiece);
        const ssize_t n = fs_.pread(fd_, out_.bytes.data() + used, piece, static_cast<off_t>(used));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError::fromErrno("Cannot read", out_.path, errno);
        }
        if (n == 0) return used;
        used += static_cast<std::size_t>(n);
    }
}

SheetBytes SheetFileRead::finish() {
    // The pieces read in full, up to the first that was not read or came short.
    std::size_t whole = 0;
    while (whole < pieces_.size() && pieces_[whole].read && pieces_[whole].error == 0 &&
           pieces_[whole].size == expected(whole))
        ++whole;
    if (whole < pieces_.size() && pieces_[whole].error != 0)
        throw IoError::fromErrno("Cannot read", out_.path, pieces_[whole].error);
    const std::size_t from = whole * kPiece;
    const std::size_t used = whole == pieces_.size() ? readFrom(size_) : readFrom(from);
    out_.bytes.resize(used);

    ByteHash hash;
    if (whole == pieces_.size() && used == size_) {
        for (std::size_t i = 0; i < whole; ++i) hash.addPiece(pieces_[i].hash, expected(i));
    } else {
        // Read on where a piece came short or the file grew: the pieces of kPiece that were
        // read whole keep their hashes, the bytes after them are hashed here.
        std::size_t kept = 0;
        for (; kept < whole && expected(kept) == kPiece; ++kept)
            hash.addPiece(pieces_[kept].hash, kPiece);
        hash.update(out_.bytes.data() + kept * kPiece, used - kept * kPiece);
    }
    out_.stamp = FileStamp::of(st_, hash.value());
    return std::move(out_);
}

}  // namespace zelvane
