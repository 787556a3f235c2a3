/*
 * Gives tests throwaway folders, byte-exact file access, a scoped working directory and a writable
 * copy of a folder. The destructors clean up with error codes, since an exception leaving a
 * destructor would end the whole test process.
 */
#include "TestFiles.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelvane::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl must be a writable buffer and holds the real
    // folder name only after this call.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make read-only folders left by a test removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory follows symlinks, and so does permissions; without the second test a link
        // could change a folder outside this one.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    std::string full = file(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    WriteFile(full, bytes);
    return full;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DataFile(std::string_view name) {
    return (std::filesystem::path(ZELVANE_TEST_DATA) / name).string();
}

// The old directory is stored before the change, so nested scopes unwind in reverse order.
ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
}

void CopyWritable(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::copy(from, to, fs::copy_options::recursive);
    // The iterator below visits only what is inside the folder, so the folder itself needs its own
    // call; without it files might not be added or removed there.
    fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(to))
        if (!e.is_symlink())
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace zelvane::test
