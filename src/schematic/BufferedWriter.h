#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "FileLayer.h"

namespace zelvane {

// Collects output bytes and hands them to the file layer a full buffer at a time, so a
// file is written with few, large write calls. Failures throw IoError naming `fileName`.
class BufferedWriter {
  public:
    static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

    BufferedWriter(FileLayer& fs, int fd, std::string fileName);

    void write(std::string_view bytes);
    // Writes `text` followed by a line feed.
    void line(std::string_view text) {
        write(text);
        write("\n");
    }
    // Writes out whatever is buffered.
    void flush();

  private:
    FileLayer& fs_;
    int fd_;
    std::string fileName_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
};

}  // namespace zelvane
