#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "FileLayer.h"
#include "FileStamp.h"

namespace zelvane {

// A new version of a file, written to a temporary file beside it and swapped in at once.
//
// The temporary file is .zlvtmp-XXXXXX in the folder of the target, a name that fits
// wherever the target's name does. finish() makes it durable; swapIn() moves it under the
// target's name, keeping the previous file as the backup. Until swapIn() has finished,
// the target is untouched; if anything fails, the temporary file is removed and both the
// target and the backup still hold a complete version, older or newer.
class ReplacementFile {
  public:
    // Creates the temporary file; throws IoError when it cannot.
    ReplacementFile(FileLayer& fs, std::string target);
    // Closes and removes the temporary file unless it was swapped in.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const std::string& target() const { return target_; }
    // The folder of the target, ending in '/', or empty for the working directory.
    const std::string& folder() const { return folder_; }
    // The most bytes given to the kernel in one call.
    static constexpr std::size_t kWritePiece = std::size_t{256} * 1024;

    // Writes all of `bytes`; throws IoError when it cannot.
    void write(std::string_view bytes);
    // Gives the new file the permission bits `mode` and closes it, so that a save of
    // thousands of files stays within the limit of open files.
    void closeWritten(mode_t mode);
    // Syncs the new file (opened again for this); returns its stamp (its size and time,
    // and the hash of the bytes written). The first sync lets the file system write out
    // all the files written before in one go, so later ones find little left to do.
    FileStamp sync();
    // Makes the current file the backup (replacing an older backup) and the new file the
    // target. Throws IoError when a step fails.
    void swapIn(const std::string& backup);

  private:
    void writePiece(std::string_view bytes);
    void closeTemp();
    // How reports name the temporary file: "the temporary file F for TARGET".
    std::string tempName() const;
    void swapInByRename(const std::string& backup);
    void rename(const std::string& from, const std::string& to);

    FileLayer& fs_;
    std::string target_;
    std::string folder_;
    std::string temp_;
    int fd_ = -1;
    ByteHash hash_;
    bool tempExists_ = false;
};

// Syncs the folder `folder` (empty: the working directory), so that renames in it
// survive a crash. Throws IoError when it cannot.
void SyncFolder(FileLayer& fs, const std::string& folder);

}  // namespace zelvane
