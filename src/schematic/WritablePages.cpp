#include "WritablePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "PageSizeChoice.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zelvane {

namespace {
std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

std::size_t PageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}
}  // namespace

bool PopulateForWriting(void* at, std::size_t bytes) noexcept {
    const std::size_t page = PageSize();
    // The whole pages inside [at, at + bytes).
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(at) % page) % page;
    if (skip >= bytes) return false;
    const std::size_t length = (bytes - skip) / page * page;
    if (length == 0) return false;
    // EINVAL on kernels before 5.14: the pages then come one fault at a time.
    return ::madvise(static_cast<char*>(at) + skip, length, MADV_POPULATE_WRITE) == 0;
}

namespace {

// Large blocks given back, kept mapped for the next ones asked for (up to kKeptBytes in
// all): a save frees each file's bytes and asks for the next file's, and pages already
// there cost nothing, where fresh ones are cleared by the kernel one by one. Each mapped
// block's length is known by its address, since a kept block may serve a smaller request.
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

class LargeBlocks {
  public:
    void* take(std::size_t length) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < keptCount_; ++i) {
            const auto [at, size] = kept_[i];
            if (size < length || size > 2 * length) continue;
            mapped_[at] = size;
            keptBytes_ -= size;
            kept_[i] = kept_[--keptCount_];
            return at;
        }
        return nullptr;
    }
    // Whether a block of `length` would be kept when given back, and fewer than `count`
    // of that length are kept now.
    bool wants(std::size_t length, std::size_t count) {
        std::lock_guard lock(mutex_);
        if (keptCount_ == kept_.size() || keptBytes_ + length > kKeptBytes) return false;
        std::size_t same = 0;
        for (std::size_t i = 0; i < keptCount_; ++i) same += kept_[i].second == length ? 1 : 0;
        return same < count;
    }
    void mapped(void* at, std::size_t length) {
        std::lock_guard lock(mutex_);
        mapped_[at] = length;
    }
    // The block's length, and whether it is kept (else it is to be unmapped).
    std::pair<std::size_t, bool> give(void* at) {
        std::lock_guard lock(mutex_);
        const auto it = mapped_.find(at);
        const std::size_t length = it->second;
        mapped_.erase(it);
        if (keptCount_ == kept_.size() || keptBytes_ + length > kKeptBytes) return {length, false};
        keptBytes_ += length;
        kept_[keptCount_++] = {at, length};
        return {length, true};
    }

  private:
    std::mutex mutex_;
    std::unordered_map<void*, std::size_t> mapped_;         // every block handed out
    std::array<std::pair<void*, std::size_t>, 16> kept_{};  // given back, kept mapped
    std::size_t keptCount_ = 0;
    std::size_t keptBytes_ = 0;
};

LargeBlocks& Blocks() {
    static LargeBlocks* const blocks = new LargeBlocks;  // never destroyed: used until exit
    return *blocks;
}

PageSizeChoice& PageSizes() {
    static PageSizeChoice* const choice = new PageSizeChoice;  // never destroyed, as above
    return *choice;
}

// A new block of `length` (a multiple of kLargeBlock) for `bytes`, mapped and populated.
void* MapNewLargeBlock(std::size_t bytes, std::size_t length) {
    // Mapped one unit larger, then trimmed to an aligned start: a huge page needs one.
    void* mapped = ::mmap(nullptr, length + kLargeBlock, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const first = static_cast<char*>(mapped);
    const std::size_t lead =
        (kLargeBlock - reinterpret_cast<std::uintptr_t>(first) % kLargeBlock) % kLargeBlock;
    char* const at = first + lead;
    if (lead != 0) ::munmap(first, lead);
    ::munmap(at + length, kLargeBlock - lead);  // never empty: lead < kLargeBlock
    // Part by part, huge pages or not by what each kind has cost so far (a request only:
    // fine if refused); then the pages asked for, the rest of the last huge page when first
    // written. A part that ends before the block does ends at a huge page's boundary.
    const std::size_t populate = RoundUp(bytes, PageSize());
    for (std::size_t done = 0; done < populate;) {
        const PageSizeChoice::Part part = PageSizes().next(populate - done);
        const std::size_t end = done + part.bytes;
        const int advice = part.huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE;
        ::madvise(at + done, (end < populate ? end : length) - done, advice);
        const auto start = std::chrono::steady_clock::now();
        if (!PopulateForWriting(at + done, part.bytes)) {  // the rest at its first writes
            if (end < populate) ::madvise(at + end, length - end, advice);
            break;
        }
        PageSizes().populated(part, std::chrono::steady_clock::now() - start);
        done = end;
    }
    try {
        Blocks().mapped(at, length);
    } catch (...) {
        ::munmap(at, length);
        throw;
    }
    return at;
}

}  // namespace

void* MapLargeBlock(std::size_t bytes) {
    const std::size_t length = RoundUp(bytes, kLargeBlock);
    if (void* kept = Blocks().take(length)) return kept;
    return MapNewLargeBlock(bytes, length);
}

void UnmapLargeBlock(void* at, std::size_t /*bytes*/) noexcept {
    const auto [length, kept] = Blocks().give(at);
    if (!kept) ::munmap(at, length);
}

bool PrepareLargeBlock(std::size_t kept) noexcept {
    if (!Blocks().wants(kLargeBlock, kept)) return false;
    try {
        UnmapLargeBlock(MapNewLargeBlock(kLargeBlock, kLargeBlock), kLargeBlock);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace zelvane
