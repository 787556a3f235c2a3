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

#include "FileBytes.h"
#include "FileIdentity.h"

namespace zelvane {

// Reads the files of a hierarchy on a second thread, ahead of the loader and in the order
// the loader asks for them (depth first, as the sheet blocks name them), so that the loader
// finds each file's bytes already in memory.
//
// Only a guess: a file that is not read ahead, or no longer the file of that name, is read
// by the loader itself as without this class. Files that cannot be opened, that are not
// regular files or fail to read are left to the loader, which reports them.
class FileReadAhead {
  public:
    // One file as read, whole, with the lines the loader takes (kLoaderLineStarts).
    using Read = FileBytes;

    // Starts reading `rootFile` and its sub-sheets on a second thread; nullptr when the
    // machine runs one thread at a time or no thread can be started.
    static std::unique_ptr<FileReadAhead> start(const std::string& rootFile);

    // Memory of the files read ahead and not yet taken (bytes and line indexes), at most;
    // a file more may be on its way. A few files ahead keep the loader from waiting; more
    // only cost fresh pages. With files of 2.4 MB (5,000 components each), 8 MiB held three
    // of them, and the reading thread, slower than the loader at first and faster later,
    // stopped where it could have gone on: 16 MiB loads them about 5 % sooner.
    static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

    explicit FileReadAhead(const std::string& rootFile, std::size_t budget = kDefaultBudget);
    // Stops the reading (a file being read is read to its end) and waits for it.
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    // The bytes of `name` when they were read ahead from the file `id`; else nullopt.
    // What was read ahead before `name` is dropped: the loader has gone past it. Waits
    // while `name` is being read.
    std::optional<Read> take(const std::string& name, const FileIdentity& id);

    // Memory of a file that the loader has read (LineReader::releaseBytes), for reading a
    // later file into: the pages are there already, where a new block would take a page
    // fault for each.
    void giveBack(FileBytes used);

  private:
    struct Opened;
    void run();
    void readAll();
    // Queues what was read of the last file, names the next one ("" for none) as the file
    // being read and waits until there is room for it; false when the reading is to stop.
    bool handOver(std::optional<Read> read, const std::string& nextName);
    std::optional<Read> readFile(const std::string& name);
    // Memory given back for a file of `size` bytes, or new memory for it.
    FileBytes room(std::size_t size);

    const std::string rootFile_;
    const std::string rootDir_;
    const std::size_t budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Read> ready_;
    std::size_t readyBytes_ = 0;    // memory of ready_
    std::string current_;           // the file being read next; "" after the last
    std::vector<FileBytes> spare_;  // memory given back, for the next files
    LineIndexer indexer_;           // for the reading thread only
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace zelvane
