/*
 * Keeps one temporary folder for the whole process, made on the first call of instance(), and lets
 * an Inside object switch the working directory to it and back.
 */
#include "ScratchDir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zelvane::fuzz {

ScratchDir& ScratchDir::instance() {
    static ScratchDir dir;
    return dir;
}

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelvane-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and tmpl then holds the
    // real name.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    // The error code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScratchDir::Inside::Inside() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0) throw std::runtime_error("cannot open the working directory");
    std::filesystem::current_path(instance().path());
}

ScratchDir::Inside::~Inside() {
    // A destructor cannot report this by throwing, and going on would leave later relative paths
    // resolving in the wrong folder.
    if (::fchdir(previous_) != 0) std::abort();
    ::close(previous_);
}

void ScratchDir::clear() {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
}

void ScratchDir::write(const std::string& name, std::string_view bytes) {
    const std::filesystem::path full = path_ / name;
    std::filesystem::create_directories(full.parent_path());
    std::FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + full.string());
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace zelvane::fuzz
