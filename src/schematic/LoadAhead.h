#pragma once

#include <memory>
#include <string>

namespace zelvane {

class FileReadAhead;
class SexprReadAhead;

// The reading ahead of a root schematic's files, begun before the load that takes it: a
// program started with a file to open reads it while its window is still being made, on
// the thread a load would start for it. The load takes what this has read as it would take
// what its own reading ahead has read (the same files in the same order, each checked to be
// the file the load opens), so that only when the files are read changes.
class LoadAhead {
  public:
    // Starts reading `rootFile` and its sub-sheets ahead in the format its first bytes show;
    // nullptr for an empty name or where no second thread can be started.
    static std::unique_ptr<LoadAhead> start(const std::string& rootFile);

    // Stops what was not taken, and waits for its thread.
    ~LoadAhead();
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // The reading ahead of `rootFile` in that format, taken out; nullptr when this one was
    // started for another file or the other format.
    std::unique_ptr<FileReadAhead> takeLegacy(const std::string& rootFile);
    std::unique_ptr<SexprReadAhead> takeSexpr(const std::string& rootFile);

  private:
    explicit LoadAhead(std::string rootFile);

    std::string rootFile_;
    std::unique_ptr<FileReadAhead> legacy_;
    std::unique_ptr<SexprReadAhead> sexpr_;
};

}  // namespace zelvane
