#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FileIdentity.h"
#include "UserPort.h"

namespace zelvane {

// The files of a hierarchy being read, root first: a sub-sheet that leads back to one of
// them is refused rather than read again without end.
class SheetChain {
  public:
    // True, after telling the user, when `id` is one of the files being read.
    bool refersBack(UserPort& port, const std::optional<FileIdentity>& id,
                    const std::string& FN) const;

    // Counts the file as being read until the entry goes (also on an exception).
    class Entry {
      public:
        explicit Entry(std::vector<FileIdentity>& files) : files_(files) {}
        ~Entry() { files_.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

      private:
        std::vector<FileIdentity>& files_;
    };
    [[nodiscard]] Entry enter(const std::optional<FileIdentity>& id) {
        files_.push_back(id.value_or(FileIdentity{}));
        return Entry(files_);
    }

    // How many files are being read.
    std::size_t depth() const { return files_.size(); }

  private:
    std::vector<FileIdentity> files_;
};

}  // namespace zelvane
