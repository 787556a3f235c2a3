/*
 * Asks the system which file a name leads to, whether it exists, and what its absolute form is.
 */
#include "FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace zelvane {

std::optional<FileIdentity> FileIdentity::of(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool FileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

std::string AbsoluteName(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // Every getcwd failure is met with a doubled buffer, from 4096 bytes up to 2 MiB; after
        // that the name goes back still relative.
        if (buf.size() > (1u << 20)) return name;
        buf.resize(buf.size() * 2);
    }
    std::string dir(buf.data());
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + name;
}

}  // namespace zelvane
