#include "FileStamp.h"

#include <algorithm>
#include <cstring>

namespace zelvane {

namespace {

constexpr std::uint64_t kMul = 0x9FB21C651E98DF25u;

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= kMul;
    return h ^ (h >> 29);
}

}  // namespace

// Whole 8-byte words go to eight lanes in turn, so the multiplications of neighbouring
// words do not wait for each other.
void ByteHash::mixWords(const char* data, std::size_t words) {
    auto word = [data](std::size_t i) {
        std::uint64_t w = 0;
        std::memcpy(&w, data + i * 8, 8);
        return w;
    };
    std::size_t i = 0;
    // One word to each lane until the next word goes to lane 0, then a word to every lane.
    for (; i < words && next_ != 0; ++i) {
        lane_[next_] = Mix(lane_[next_], word(i));
        next_ = (next_ + 1) % kLanes;
    }
    for (; i + kLanes <= words; i += kLanes)
        for (std::size_t lane = 0; lane < kLanes; ++lane)
            lane_[lane] = Mix(lane_[lane], word(i + lane));
    for (; i < words; ++i) {
        lane_[next_] = Mix(lane_[next_], word(i));
        next_ = (next_ + 1) % kLanes;
    }
}

void ByteHash::update(const char* data, std::size_t size) {
    total_ += size;
    if (tailSize_ > 0) {
        const std::size_t n = std::min(size, sizeof tail_ - tailSize_);
        std::memcpy(tail_ + tailSize_, data, n);
        tailSize_ += n;
        data += n;
        size -= n;
        if (tailSize_ < sizeof tail_) return;
        mixWords(tail_, 1);
        tailSize_ = 0;
    }
    mixWords(data, size / 8);
    tailSize_ = size % 8;
    std::memcpy(tail_, data + size - tailSize_, tailSize_);
}

std::uint64_t ByteHash::value() const {
    std::uint64_t last = 0;
    std::memcpy(&last, tail_, tailSize_);
    std::uint64_t h = Mix(total_, last);
    for (std::uint64_t lane : lane_) h = Mix(h, lane);
    return h;
}

FileStamp FileStamp::of(const struct stat& st, std::uint64_t hash) {
    return {true, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, hash};
}

}  // namespace zelvane
