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

}  // namespace

ReplacementFile::ReplacementFile(FileLayer& fs, std::string target)
    : fs_(fs), target_(std::move(target)), temp_(target_ + ".zlvtmp-XXXXXX") {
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
    if (fs_.close(fd) != 0) throw IoError::fromErrno("Cannot close", target_, errno);
}

void ReplacementFile::commit(mode_t mode, const std::string& backup) {
    if (fs_.fchmod(fd_, mode) != 0)
        throw IoError::fromErrno("Cannot set the permissions of", target_, errno);
    if (fs_.fsync(fd_) != 0) throw IoError::fromErrno("Cannot sync", target_, errno);
    closeTemp();
    swapIn(backup);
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

}  // namespace zelvane
