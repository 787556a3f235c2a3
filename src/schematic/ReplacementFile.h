#pragma once

#include <sys/types.h>

#include <string>

#include "FileLayer.h"

namespace zelvane {

// A new version of a file, written to a temporary file beside it and swapped in at once.
//
// The temporary file is NAME.zlvtmp-XXXXXX in the folder of NAME. commit() makes it
// durable and moves it under NAME, keeping the previous file as BACKUP. Until commit()
// has finished, NAME is untouched; if anything fails, the temporary file is removed and
// both NAME and BACKUP still hold a complete version, older or newer.
class ReplacementFile {
  public:
    // Creates the temporary file; throws IoError when it cannot.
    ReplacementFile(FileLayer& fs, std::string target);
    // Closes and removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int fd() const { return fd_; }
    const std::string& target() const { return target_; }

    // Gives the new file the permission bits `mode`, syncs and closes it, then makes the
    // current file the backup (replacing an older backup) and the new file the target.
    // Throws IoError when a step fails.
    void commit(mode_t mode, const std::string& backup);

  private:
    void closeTemp();
    void swapIn(const std::string& backup);
    void swapInByRename(const std::string& backup);
    void rename(const std::string& from, const std::string& to);

    FileLayer& fs_;
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool tempExists_ = false;
};

}  // namespace zelvane
