#include "SexprReadAhead.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "IoError.h"
#include "PosixFileLayer.h"
#include "SexprSymbols.h"
#include "SheetFiles.h"
#include "SpinThenWait.h"

namespace zelvane {

std::unique_ptr<SexprReadAhead> SexprReadAhead::start(const std::string& rootFile) {
    if (std::thread::hardware_concurrency() < 2) return nullptr;
    try {
        return std::make_unique<SexprReadAhead>(rootFile);
    } catch (const std::system_error&) {
        return nullptr;
    }
}

SexprReadAhead::SexprReadAhead(const std::string& rootFile)
    : rootFile_(rootFile), rootDir_(DirectoryOf(rootFile)) {
    thread_ = std::thread([this] {
        std::vector<FileIdentity> chain;
        try {
            readTree(rootFile_, nullptr, chain);
        } catch (...) {  // a file that cannot be read: the loader reads it and reports
        }
        finish();
    });
}

SexprReadAhead::~SexprReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SexprReadAhead::finish() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

// The memory for the next file, once the file before it has been taken (so that at most
// two files' trees are in use, the loader's and this thread's, and the bytes of a third
// small file read early); nullopt when the loader wants no more.
std::optional<SexprReadAhead::Parsed> SexprReadAhead::next() {
    std::unique_lock lock(mutex_);
    SpinThenWait(lock, changed_, [this] { return stop_ || ready_.size() < kReadyFiles; });
    if (stop_) return std::nullopt;
    if (spare_.empty()) return Parsed{};
    Parsed out = std::move(spare_.back());
    spare_.pop_back();
    return out;
}

// The file `name` and, depth first, its sub-sheets, as the loader finds them; false when
// the reading ahead ends here.
bool SexprReadAhead::readTree(const std::string& name, const std::string* parentFile,
                              std::vector<FileIdentity>& chain) {
    std::string file = name;
    if (parentFile) {
        std::optional<std::string> found = FindSheetFile(name, rootDir_, parentFile);
        if (!found) return false;
        file = std::move(*found);
    }
    // One stat for the file's identity (as FileIdentity::of) and its size.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    const FileIdentity id{st.st_dev, st.st_ino};
    if (std::find(chain.begin(), chain.end(), id) != chain.end()) return false;

    // A small file is read while the one before it may still wait for the loader, and
    // parsed once that one has been taken: its read is mostly the system's time per file.
    // A large one is read after, so that no third large buffer is in use. The loader, when
    // it waits, reads pieces of the file too, each hashed by the thread that read it.
    PosixFileLayer fs;
    std::optional<SheetBytes> early;
    if (st.st_size < static_cast<off_t>(kEarlyReadBytes))
        early = shared_.read(fs, file, takeBuffer());
    std::optional<Parsed> room = next();
    if (!room) return false;
    Parsed& parsed = *room;
    parsed.name = file;
    parsed.id = id;
    if (early) {
        keepBuffer(std::move(parsed.file.bytes));
        parsed.file = std::move(*early);
    } else {
        parsed.file = shared_.read(fs, file, std::move(parsed.file.bytes));
    }
    if (!LooksLikeSexprSchematic(parsed.file.bytes)) return false;
    std::string error;
    std::size_t line = 0;
    parsed.top = shared_.parse(parsed.file.bytes, *parsed.parser, *parsed.helper, error, line);
    if (!parsed.top) return false;

    parsed.subSheets = SubSheetBlocks(parsed.file.bytes, *parsed.top);
    const std::vector<SheetBlock> subSheets = parsed.subSheets;
    if (!handOver(std::move(parsed))) return false;
    chain.push_back(id);
    for (const SheetBlock& sub : subSheets)
        if (!readTree(sub.file, &file, chain)) return false;
    chain.pop_back();
    return true;
}

// Queues a parsed file; false when the loader wants no more.
bool SexprReadAhead::handOver(Parsed parsed) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return false;
        ready_.push_back(std::move(parsed));
    }
    changed_.notify_all();
    return true;
}

std::optional<SexprReadAhead::Parsed> SexprReadAhead::take(const std::string& name,
                                                           const FileIdentity& id) {
    std::optional<Parsed> out;
    {
        std::unique_lock lock(mutex_);
        // While the file is being parsed, some of its parts are parsed here.
        do {
            SpinThenWait(lock, changed_,
                         [this] { return stop_ || done_ || !ready_.empty() || shared_.open(); });
        } while (!stop_ && ready_.empty() && shared_.help(lock));
        if (!stop_ && !ready_.empty() && ready_.front().name == name && ready_.front().id == id) {
            out = std::move(ready_.front());
            ready_.pop_front();
        } else {
            stop_ = true;  // the loader has left the order of the files read ahead
            ready_.clear();
        }
    }
    changed_.notify_all();
    return out;
}

FileText SexprReadAhead::takeBuffer() {
    std::lock_guard lock(mutex_);
    if (spareBuffers_.empty()) return {};
    FileText out = std::move(spareBuffers_.back());
    spareBuffers_.pop_back();
    return out;
}

void SexprReadAhead::keepBuffer(FileText buffer) {
    if (buffer.capacity() == 0) return;
    std::lock_guard lock(mutex_);
    if (spareBuffers_.empty()) spareBuffers_.push_back(std::move(buffer));
}

void SexprReadAhead::giveBack(Parsed done) {
    std::lock_guard lock(mutex_);
    if (spare_.size() < 2) spare_.push_back(std::move(done));
}

}  // namespace zelvane
