#include "FileReadAhead.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "FieldText.h"
#include "LegacySheetFiles.h"
#include "SheetFiles.h"
#include "WritablePages.h"

namespace zelvane {

namespace {

// A larger file is left to the loader, which reads it a block at a time.
constexpr std::size_t kLargestFile = std::size_t{32} << 20;

// Large blocks made ready for the loader while the reading thread waits, at most: 8 MiB, the
// records and texts of about two files of 5,000 components.
constexpr std::size_t kPreparedBlocks = 4;

// Memory given back and kept for later files, at most: the loader gives back a file's
// memory as it finishes the file, and the reading thread takes it for the next one.
constexpr std::size_t kSpareFiles = 4;

// What a file read ahead holds: its bytes and its line index.
std::size_t MemoryOf(const FileBytes& read) {
    return read.capacity + read.index.lines.size() * sizeof(LineSpan) +
           read.index.dollarLines.size() * sizeof(DollarLine);
}

// New memory for a file of `size` bytes, with room for the byte that shows a file that has
// grown and for a somewhat larger file after it; its pages asked for at once.
FileBytes NewRoom(std::size_t size) {
    constexpr std::size_t kPage = 4096;
    FileBytes room;
    room.capacity = (size + 1 + size / 8 + kPage - 1) / kPage * kPage;
    room.bytes = NewByteBlock(room.capacity);
    return room;
}

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

}  // namespace

// A file read ahead, for the files it names: where they are looked up, and the chain of
// files above them (a file that names one of these is not read again, as the loader does).
struct FileReadAhead::Opened {
    std::string file;
    std::optional<FileIdentity> id;
    std::shared_ptr<const Opened> parent;
};

std::unique_ptr<FileReadAhead> FileReadAhead::start(const std::string& rootFile) {
    if (std::thread::hardware_concurrency() < 2) return nullptr;
    try {
        return std::make_unique<FileReadAhead>(rootFile);
    } catch (const std::system_error&) {
        return nullptr;
    }
}

FileReadAhead::FileReadAhead(const std::string& rootFile, std::size_t budget)
    : rootFile_(rootFile),
      rootDir_(DirectoryOf(rootFile)),
      budget_(std::max<std::size_t>(budget, 1)),
      current_(rootFile),
      indexer_(kLoaderLineStarts) {
    thread_ = std::thread(&FileReadAhead::run, this);
}

FileReadAhead::~FileReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FileReadAhead::run() {
    try {
        readAll();
    } catch (...) {
        // Out of memory or the like: the loader reads what is left itself.
    }
    std::lock_guard lock(mutex_);
    current_.clear();
    changed_.notify_all();
}

// Depth first, in the order of the sheet blocks, as the loader goes. The next file is
// found before the last one is handed over, so that from the start to the end there is
// always a file named as the one being read.
void FileReadAhead::readAll() {
    struct Pending {
        std::string name;
        std::shared_ptr<const Opened> parent;  // nullptr for the root
    };
    std::vector<Pending> next{{rootFile_, nullptr}};  // the next file last
    std::optional<Read> last;
    for (;;) {
        std::shared_ptr<const Opened> opened;
        while (!next.empty() && !opened) {
            const Pending p = std::move(next.back());
            next.pop_back();
            std::optional<std::string> found =
                FindSheetFile(p.name, rootDir_, p.parent ? &p.parent->file : nullptr);
            if (!found) continue;
            std::optional<FileIdentity> id = FileIdentity::of(*found);
            opened = std::make_shared<const Opened>(Opened{std::move(*found), id, p.parent});
            for (const Opened* up = p.parent.get(); up && opened->id; up = up->parent.get()) {
                if (up->id == opened->id) {
                    opened = nullptr;  // the loader refuses it
                    break;
                }
            }
        }
        if (!handOver(std::move(last), opened ? opened->file : std::string()) || !opened) return;
        last = readFile(opened->file);
        if (!last) continue;
        std::vector<std::string> names =
            SubSheetFiles({last->bytes.get(), last->size}, last->index);
        std::reverse(names.begin(), names.end());  // the first sub-sheet is read next
        for (std::string& name : names) next.push_back({std::move(name), opened});
    }
}

bool FileReadAhead::handOver(std::optional<Read> read, const std::string& nextName) {
    std::unique_lock lock(mutex_);
    if (read) {
        readyBytes_ += MemoryOf(*read);
        ready_.push_back(std::move(*read));
    }
    current_ = nextName;
    changed_.notify_all();
    if (nextName.empty()) return true;
    // No room for the next file: the pages of the loader's next records and texts are
    // made ready meanwhile.
    while (!stop_ && readyBytes_ >= budget_) {
        lock.unlock();
        const bool prepared = PrepareLargeBlock(kPreparedBlocks);
        lock.lock();
        if (!prepared) break;
    }
    // While it waits here, the loader may ask for the next file: it then drops what is
    // ready, which makes room.
    changed_.wait(lock, [&] { return stop_ || readyBytes_ < budget_; });
    return !stop_;
}

std::optional<FileReadAhead::Read> FileReadAhead::readFile(const std::string& name) {
    // O_NONBLOCK: a FIFO must not wait for a writer (only regular files are read here).
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    const FdCloser closer{fd};
    Read read;
    read.name = name;
    indexer_.reset();
    if (::fstat(fd, &read.opened) != 0 || !S_ISREG(read.opened.st_mode)) return std::nullopt;
    if (read.opened.st_size < 0 || static_cast<std::size_t>(read.opened.st_size) > kLargestFile)
        return std::nullopt;
    // Room for one byte more than the size: a read that fills it shows the file has grown.
    FileBytes given = room(static_cast<std::size_t>(read.opened.st_size));
    read.bytes = std::move(given.bytes);
    read.index = std::move(given.index);
    std::size_t capacity = given.capacity;
    for (;;) {
        if (read.size == capacity) {
            if (capacity > kLargestFile) return std::nullopt;
            auto bigger = NewByteBlock(capacity * 2);
            std::copy_n(read.bytes.get(), read.size, bigger.get());
            read.bytes = std::move(bigger);
            capacity *= 2;
        }
        const std::size_t piece = std::min(capacity - read.size, ByteHash::kReadPiece);
        const ssize_t n = ::read(fd, read.bytes.get() + read.size, piece);
        if (n > 0) {
            read.hash.update(read.bytes.get() + read.size, static_cast<std::size_t>(n));
            read.size += static_cast<std::size_t>(n);
            indexer_.feed({read.bytes.get(), read.size});  // while the piece is in the cache
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
    read.capacity = capacity;
    indexer_.finish({read.bytes.get(), read.size}, read.index);
    return read;
}

FileBytes FileReadAhead::room(std::size_t size) {
    std::unique_lock lock(mutex_);
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        if (it->capacity > size) {
            FileBytes given = std::move(*it);
            spare_.erase(it);
            return given;
        }
    }
    // None is large enough: the largest goes, so that the memory kept follows the files.
    if (!spare_.empty()) spare_.pop_back();
    lock.unlock();
    return NewRoom(size);
}

void FileReadAhead::giveBack(FileBytes used) {
    if (!used.bytes || used.capacity == 0) return;
    used.size = 0;
    std::lock_guard lock(mutex_);
    if (spare_.size() < kSpareFiles) spare_.push_back(std::move(used));
}

std::optional<FileReadAhead::Read> FileReadAhead::take(const std::string& name,
                                                       const FileIdentity& id) {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto it = std::find_if(ready_.begin(), ready_.end(),
                                     [&](const Read& r) { return r.name == name; });
        if (it != ready_.end()) {
            // What was read before it, the loader has gone past.
            Read read = std::move(*it);
            for (auto r = ready_.begin(); r != it + 1; ++r) readyBytes_ -= MemoryOf(*r);
            ready_.erase(ready_.begin(), it + 1);
            lock.unlock();
            changed_.notify_all();
            if (FileIdentity{read.opened.st_dev, read.opened.st_ino} != id) return std::nullopt;
            return read;
        }
        if (current_ != name) return std::nullopt;
        // What is ready comes before the file being read: the loader has gone past it.
        ready_.clear();
        readyBytes_ = 0;
        changed_.notify_all();
        // Until the file is handed over (the next may have the same name: a file used by
        // two sheets in a row), or is not.
        changed_.wait(lock, [&] { return !ready_.empty() || current_ != name; });
    }
}

}  // namespace zelvane
