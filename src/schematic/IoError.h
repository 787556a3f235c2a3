#pragma once

#include <stdexcept>
#include <string>

namespace zelvane {

// A failure reported by the file system. It ends the command that met it and is shown
// to the user by the program's generic error report.
class IoError : public std::runtime_error {
  public:
    explicit IoError(const std::string& what) : std::runtime_error(what) {}

    // "<action> <file>: <system text for errnum>"
    static IoError fromErrno(const std::string& action, const std::string& file, int errnum);
};

}  // namespace zelvane
