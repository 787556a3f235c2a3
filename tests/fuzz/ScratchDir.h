#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvane::fuzz {

// A temporary folder, emptied before each input, that is the process's working directory
// while an input runs (the fuzzer itself keeps its own working directory, so relative
// corpus paths on its command line stay valid).
class ScratchDir {
  public:
    // Creates the folder; it is removed at exit.
    static ScratchDir& instance();

    // Makes the folder the working directory for the life of the object.
    class Inside {
      public:
        Inside();
        ~Inside();
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;

      private:
        int previous_;
    };

    // Removes everything inside the folder.
    void clear();

    // Writes `bytes` exactly into `name` (relative to the folder), creating subfolders.
    void write(const std::string& name, std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }

  private:
    ScratchDir();
    ~ScratchDir();

    std::filesystem::path path_;
};

}  // namespace zelvane::fuzz
