#pragma once

#include <sys/types.h>
#include <optional>
#include <string>

namespace zelvane {

// A file on disk, told apart by device and inode rather than by name, so "a.sch" and
// "./a.sch" are the same file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    // clang-tidy 14 takes the 0 that a defaulted <=> compares against for a null pointer.
    friend auto operator<=>(const FileIdentity&,
                            const FileIdentity&) = default;  // NOLINT(modernize-use-nullptr)

    // The identity of the file a name leads to (following symbolic links), if it exists.
    static std::optional<FileIdentity> of(const std::string& name);
};

// True when something exists under `name` (a dangling symbolic link counts as nothing).
bool FileExists(const std::string& name);

// `name` completed with the process's working directory when it is relative.
std::string AbsoluteName(const std::string& name);

}  // namespace zelvane
