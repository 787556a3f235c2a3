#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FileIdentity.h"
#include "SaveTargets.h"
#include "SexprSharedParse.h"
#include "SexprSymbols.h"
#include "SexprTree.h"

namespace zelvane {

// Reads and parses the .kicad_sch files of a hierarchy on a second thread, ahead of the
// loader and in the order it reads them (depth first; a file's sub-sheets after the file,
// in the order of its sheet blocks), so that the loader finds each file parsed.
//
// Only a guess: the first file that is not as the loader finds it (another file by that
// name, a file missing, unreadable, not whole, of the other format, or naming a file above
// it) ends the reading ahead, and the loader reads that file and every later one itself, as
// without this class, and reports what it finds.
class SexprReadAhead {
  public:
    // A file as read and parsed: its tree lives in `parser` and points into `file.bytes`.
    struct Parsed {
        std::string name;  // as the loader names it
        FileIdentity id;
        SheetBytes file;
        std::unique_ptr<SexprParser> parser = std::make_unique<SexprParser>();
        // The parts of the file that the loader parsed while it waited for it.
        std::unique_ptr<SexprParser> helper = std::make_unique<SexprParser>();
        const SexprNode* top = nullptr;
        std::vector<SheetBlock> subSheets;  // the file's sheet blocks that name a file
    };

    // Starts on a second thread; nullptr when the machine runs one thread at a time or no
    // thread can be started.
    static std::unique_ptr<SexprReadAhead> start(const std::string& rootFile);

    // Files parsed and not yet taken, at most; the next one is not parsed before (a small
    // one is read: kEarlyReadBytes).
    static constexpr std::size_t kReadyFiles = 1;
    // A file smaller than this is read before the file before it has been taken.
    static constexpr std::size_t kEarlyReadBytes = std::size_t{1} << 20;

    explicit SexprReadAhead(const std::string& rootFile);
    // Stops the reading (a file being parsed is parsed to its end) and waits for it.
    ~SexprReadAhead();
    SexprReadAhead(const SexprReadAhead&) = delete;
    SexprReadAhead& operator=(const SexprReadAhead&) = delete;

    // The next file parsed when it is `name`, the file `id`; else nullopt, and nothing
    // more is read ahead. Waits while that file is being parsed.
    std::optional<Parsed> take(const std::string& name, const FileIdentity& id);
    // A file the loader is done with: its memory serves a later file.
    void giveBack(Parsed done);

  private:
    bool readTree(const std::string& name, const std::string* parentFile,
                  std::vector<FileIdentity>& chain);
    std::optional<Parsed> next();
    // A buffer for the bytes of the next file to read, and one given back.
    FileText takeBuffer();
    void keepBuffer(FileText buffer);
    bool handOver(Parsed parsed);
    void finish();

    const std::string rootFile_;
    const std::string rootDir_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Parsed> ready_;
    std::vector<Parsed> spare_;           // given back, for later files
    std::vector<FileText> spareBuffers_;  // file bytes' memory, for the next file read
    // The file being parsed, of which a loader waiting for it parses parts.
    SexprSharedParse shared_{mutex_, changed_};
    bool stop_ = false;  // the loader wants no more
    bool done_ = false;  // nothing more will be handed over
    std::thread thread_;
};

}  // namespace zelvane
