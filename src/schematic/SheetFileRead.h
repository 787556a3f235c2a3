#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "SaveTargets.h"

namespace zelvane {

// A sheet file being read, as ReadSheetFile reads it: opened (a symbolic link followed to
// the file it leads to), checked, and a buffer of its size made ready, so that its bytes
// can be read in pieces, by more than one thread at once. Each piece is hashed for the
// stamp by the thread that read it, while its bytes are in that processor's cache.
class SheetFileRead {
  public:
    static constexpr std::size_t kPiece = ByteHash::kPiece;

    // Throws IoError when the file cannot be opened or is not a regular file.
    SheetFileRead(FileLayer& fs, const std::string& fileName, FileText buffer);
    ~SheetFileRead();
    SheetFileRead(const SheetFileRead&) = delete;
    SheetFileRead& operator=(const SheetFileRead&) = delete;

    // The pieces of kPiece bytes (the last one shorter) of the file as large as it was
    // when opened.
    std::size_t pieces() const { return pieces_.size(); }
    // Reads `count` pieces from piece `first` at once: on any thread, each piece once, all of
    // them before finish().
    void readPieces(std::size_t first, std::size_t count) noexcept;
    // The file's bytes and stamp. Pieces not read, and whatever the file has grown to since
    // it was opened, are read here, one after another; where the file has shrunk, the bytes
    // end where the reads found its end (a piece read before the change keeps its bytes, as
    // in a read from start to end). Throws IoError when a read failed.
    SheetBytes finish();

  private:
    struct Piece {
        std::size_t size = 0;  // bytes read
        int error = 0;         // errno of a failed read
        bool read = false;
        std::uint64_t hash = 0;
    };
    std::size_t expected(std::size_t i) const;
    std::size_t readFrom(std::size_t used);

    FileLayer& fs_;
    SheetBytes out_;
    int fd_ = -1;
    std::size_t size_ = 0;  // as fstat gave it
    struct stat st_ {};
    std::vector<Piece> pieces_;
};

}  // namespace zelvane
