#include "ReplacementFile.h"

#include <cerrno>

#include "IoError.h"

namespace zelvane {

namespace {

// link() errors that mean the file system keeps no second names for a file.
bool LinksUnsupported(int err) {
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS ||
           err == EXDEV;
}

// The folder part of `name`, with its final '/'.
std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

ReplacementFile::ReplacementFile(FileLayer& fs, std::string target)
    : fs_(fs),
      target_(std::move(target)),
      folder_(FolderOf(target_)),
      temp_(folder_ + ".zlvtmp-XXXXXX") {
    fd_ = fs_.createTemp(temp_);
    if (fd_ < 0) throw IoError::fromErrno("Cannot create a temporary file beside", target_, errno);
    tempExists_ = true;
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) fs_.close(fd_);
    if (tempExists_) fs_.unlink(temp_);
}

void ReplacementFile::closeTemp() {
    int fd = fd_;
    fd_ = -1;  // released by close() even when it reports an error
    if (fs_.close(fd) != 0) throw IoError::fromErrno("Cannot close", tempName(), errno);
}

// A piece at a time, each hashed just before it is written. One call with a whole large
// file lets the kernel cache it in large blocks of memory, which on a virtual machine may
// have to come back from its host: on one such host 40 files of 10 MB took 0.2-1.25 s to
// write in calls of 8 MiB, by what had been written and freed before, and 0.19-0.36 s in
// pieces of 256 KiB.
void ReplacementFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, kWritePiece);
        hash_.update(piece);
        writePiece(piece);
        bytes.remove_prefix(piece.size());
    }
}

void ReplacementFile::writePiece(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = fs_.write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError::fromErrno("Cannot write", tempName(), errno);
        }
        if (n == 0) throw IoError::fromErrno("Cannot write", tempName(), ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::closeWritten(mode_t mode) {
    // On its way to the disk while the next files are planned and written; sync() waits for
    // what is left.
    fs_.startWriteback(fd_);
    if (fs_.fchmod(fd_, mode) != 0)
        throw IoError::fromErrno("Cannot set the permissions of", tempName(), errno);
    closeTemp();
}

FileStamp ReplacementFile::sync() {
    fd_ = fs_.openRead(temp_);
    if (fd_ < 0) throw IoError::fromErrno("Cannot sync", tempName(), errno);
    struct stat st {};
    if (fs_.fsync(fd_) != 0 || fs_.fstat(fd_, st) != 0)
        throw IoError::fromErrno("Cannot sync", tempName(), errno);
    // Closing a file opened only to sync it loses nothing when it fails.
    fs_.close(fd_);
    fd_ = -1;
    return FileStamp::of(st, hash_.value());
}

std::string ReplacementFile::tempName() const {
    return "the temporary file " + temp_ + " for " + target_;
}

void ReplacementFile::rename(const std::string& from, const std::string& to) {
    if (fs_.rename(from, to) != 0)
        throw IoError::fromErrno("Cannot rename", from + " to " + to, errno);
}

// The backup is made as a second name of the current file, which then replaces the old
// backup in one rename; only after that does the new file replace the current one. So at
// every moment the target holds a complete file, and the backup name holds either the
// old backup or the current file.
void ReplacementFile::swapIn(const std::string& backup) {
    const std::string link = temp_ + ".zlvsav";
    if (fs_.link(target_, link) != 0) {
        int err = errno;
        if (LinksUnsupported(err)) return swapInByRename(backup);
        throw IoError::fromErrno("Cannot make a backup of", target_, err);
    }
    try {
        rename(link, backup);
    } catch (...) {
        fs_.unlink(link);
        throw;
    }
    // When the backup already was another name of the current file (an earlier save
    // stopped before its last step), rename() leaves both names in place.
    fs_.unlink(link);
    rename(temp_, target_);
    tempExists_ = false;
}

// Where files cannot have two names, the current file is moved to the backup name and
// the new file into its place. Should the second move fail, the first is undone, so the
// target keeps its content; the old backup is then gone.
void ReplacementFile::swapInByRename(const std::string& backup) {
    rename(target_, backup);
    if (fs_.rename(temp_, target_) != 0) {
        int err = errno;
        fs_.rename(backup, target_);
        throw IoError::fromErrno("Cannot rename", temp_ + " to " + target_, err);
    }
    tempExists_ = false;
}

void SyncFolder(FileLayer& fs, const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    const int fd = fs.openRead(name);
    if (fd < 0) {
        // A folder that may be written but not read cannot be synced; nothing is lost.
        if (errno == EACCES || errno == EPERM) return;
        throw IoError::fromErrno("Cannot sync the folder", name, errno);
    }
    const int rc = fs.fsync(fd);
    const int err = errno;
    fs.close(fd);
    if (rc != 0) throw IoError::fromErrno("Cannot sync the folder", name, err);
}

}  // namespace zelvane
