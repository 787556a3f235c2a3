/*
 * Hashes a byte stream in two levels. Bytes are gathered into 8-byte words and mixed into the
 * lanes of the current piece; each full piece is reduced to one value, which is chained into
 * pieces_ in stream order. The result does not depend on how the stream was cut into update()
 * calls.
 */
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
void ByteHash::Piece::mixWords(const char* data, std::size_t words) {
    auto word = [data](std::size_t i) {
        std::uint64_t w = 0;
        // memcpy because the data may start at any address; the word takes the machine's own byte
        // order.
        std::memcpy(&w, data + i * 8, 8);
        return w;
    };
    std::size_t i = 0;
    // One word to each lane until the next word goes to lane 0, then a word to every lane.
    for (; i < words && next != 0; ++i) {
        lane[next] = Mix(lane[next], word(i));
        next = (next + 1) % kLanes;
    }
    // Either next is 0 here or no words are left, and a full round leaves next as it was.
    for (; i + kLanes <= words; i += kLanes)
        for (std::size_t l = 0; l < kLanes; ++l) lane[l] = Mix(lane[l], word(i + l));
    for (; i < words; ++i) {
        lane[next] = Mix(lane[next], word(i));
        next = (next + 1) % kLanes;
    }
}

void ByteHash::Piece::update(const char* data, std::size_t size) {
    bytes += size;
    if (tailSize > 0) {
        // Fed 5 bytes and then 6, the tail takes 3 to complete a word and the other 3 become the
        // new tail.
        const std::size_t k = std::min(size, sizeof tail - tailSize);
        std::memcpy(tail + tailSize, data, k);
        tailSize += k;
        data += k;
        size -= k;
        if (tailSize < sizeof tail) return;
        mixWords(tail, 1);
        tailSize = 0;
    }
    mixWords(data, size / 8);
    tailSize = size % 8;
    std::memcpy(tail, data + size - tailSize, tailSize);
}

std::uint64_t ByteHash::Piece::value() const {
    std::uint64_t last = 0;
    std::memcpy(&last, tail, tailSize);
    // The byte count tells a zero byte at the end from the zero padding of the last word.
    std::uint64_t h = Mix(bytes, last);
    for (std::uint64_t l : lane) h = Mix(h, l);
    return h;
}

void ByteHash::update(const char* data, std::size_t size) {
    total_ += size;
    while (size > 0) {
        // Never reads past the piece's end, so piece_.bytes stays below kPiece between calls.
        const std::size_t n = std::min(size, kPiece - piece_.bytes);
        piece_.update(data, n);
        data += n;
        size -= n;
        if (piece_.bytes == kPiece) {
            pieces_ = Mix(pieces_, piece_.value());
            piece_ = Piece();
        }
    }
}

std::uint64_t ByteHash::value() const {
    // An empty piece is left out, so a stream of exactly kPiece bytes hashes the same through
    // update() and addPiece().
    const std::uint64_t h = piece_.bytes > 0 ? Mix(pieces_, piece_.value()) : pieces_;
    return Mix(h, total_);
}

std::uint64_t ByteHash::pieceValue(const char* data, std::size_t size) {
    Piece piece;
    piece.update(data, size);
    return piece.value();
}

void ByteHash::addPiece(std::uint64_t pieceHash, std::size_t size) {
    pieces_ = Mix(pieces_, pieceHash);
    total_ += size;
}

FileStamp FileStamp::of(const struct stat& st, std::uint64_t hash) {
    return {true, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, hash};
}

}  // namespace zelvane
