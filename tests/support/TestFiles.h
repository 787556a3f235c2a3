#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvane::test {

// A fresh temporary folder, removed with everything in it at destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes `bytes` exactly into `name` inside the folder and returns its full name.
    std::string write(std::string_view name, std::string_view bytes) const;

  private:
    std::filesystem::path path_;
};

// The whole content of a file, byte for byte.
std::string ReadFile(const std::string& name);
void WriteFile(const std::string& name, std::string_view bytes);

// Copies the folder `from` into `to` as a working copy: the owner may write every file,
// also where the source is read-only (as the shared corpus is).
void CopyWritable(const std::filesystem::path& from, const std::filesystem::path& to);

// A fixture of tests/data.
std::string DataFile(std::string_view name);

// Runs the rest of a scope with the process's working directory set to `dir`.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::filesystem::path& dir);
    ~ScopedCwd();

  private:
    std::filesystem::path old_;
};

}  // namespace zelvane::test
