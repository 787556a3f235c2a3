#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileStamp.h"

using namespace zelvane;

namespace {

std::uint64_t HashInPieces(const std::string& bytes, std::size_t piece) {
    ByteHash h;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        h.update(std::string_view(bytes).substr(at, piece));
    return h.value();
}

}  // namespace

// The loader hashes a file in the pieces it reads, a save hashes it whole: the two must
// agree however the bytes are cut, and tell apart files that differ in one byte.
TEST(ByteHash, SameBytesInAnyPiecesGiveOneValueAndOneByteChangesIt) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37) % 251);
    const std::uint64_t whole = HashInPieces(bytes, bytes.size());
    for (std::size_t piece : {1u, 3u, 7u, 8u, 9u, 31u, 63u, 64u, 65u, 500u})
        EXPECT_EQ(HashInPieces(bytes, piece), whole) << piece;
    std::string other = bytes;
    other[517] ^= 1;
    EXPECT_NE(HashInPieces(other, 13), whole);
    EXPECT_NE(HashInPieces(bytes.substr(0, 999), 999), whole);
}

// A file read in pieces on two threads is hashed piece by piece: the pieces' values, joined
// in order, must give what one pass over the bytes gives, for files that end inside a
// piece, on its boundary and just after it.
TEST(ByteHash, PiecesHashedApartGiveTheValueOfOnePass) {
    constexpr std::size_t P = ByteHash::kPiece;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, P - 1, P, P + 1, 3 * P + 13}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) % 253);
        ByteHash joined;
        for (std::size_t at = 0; at < size; at += P) {
            const std::size_t n = std::min(P, size - at);
            joined.addPiece(ByteHash::pieceValue(bytes.data() + at, n), n);
        }
        EXPECT_EQ(joined.value(), HashInPieces(bytes, 1000)) << size;
        EXPECT_EQ(joined.value(), HashInPieces(bytes, P + 7)) << size;
    }
}
