#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelvane {

// A fast 64-bit hash of a byte stream, fed in pieces of any size. It tells apart the
// contents of one file at two moments; it is no defence against a deliberate collision.
class ByteHash {
  public:
    // The hash is made of the hashes of the stream's pieces of this size, so that the pieces
    // of one file can be read and hashed on more than one thread at once (pieceValue,
    // addPiece).
    static constexpr std::size_t kPiece = std::size_t{64} * 1024;
    // A file read to be hashed is read this much at a time, each read hashed as soon as it
    // is made, while its bytes are still in the processor's cache: the hash of a large file
    // read whole would fetch every byte from memory again.
    static constexpr std::size_t kReadPiece = 4 * kPiece;

    void update(const char* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    std::uint64_t value() const;

    // The hash of one piece of the stream: its bytes from a multiple of kPiece, kPiece of
    // them, or fewer for the stream's last piece.
    static std::uint64_t pieceValue(const char* data, std::size_t size);
    // Adds the next piece by its pieceValue(), where the bytes so far are whole pieces.
    void addPiece(std::uint64_t pieceHash, std::size_t size);

  private:
    static constexpr std::size_t kLanes = 8;
    // The hash of the piece being fed.
    struct Piece {
        void mixWords(const char* data, std::size_t words);
        void update(const char* data, std::size_t size);
        std::uint64_t value() const;

        std::uint64_t lane[kLanes] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
                                      0x85EBCA77C2B2AE63u, 0x27D4EB2F165667C5u, 0xFF51AFD7ED558CCDu,
                                      0xC4CEB9FE1A85EC53u, 0xBF58476D1CE4E5B9u};
        std::size_t next = 0;  // lane that takes the next whole word
        char tail[8] = {};     // bytes of a word not yet complete
        std::size_t tailSize = 0;
        std::size_t bytes = 0;  // fed so far
    };

    Piece piece_;
    std::uint64_t pieces_ = 0x2545F4914F6CDD1Du;  // the values of the whole pieces so far
    std::uint64_t total_ = 0;
};

// What the loader saw of a file it read: its size and modification time when it was
// opened, and a hash of the bytes read.
struct FileStamp {
    bool known = false;
    off_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    std::uint64_t hash = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    // Size and time of `st`, with `hash` of the content.
    static FileStamp of(const struct stat& st, std::uint64_t hash);
};

}  // namespace zelvane
