#include "IoError.h"

#include <cstring>

namespace zelvane {

// Takes errnum as an argument, so later calls cannot change the reported cause.
IoError IoError::fromErrno(const std::string& action, const std::string& file, int errnum) {
    return IoError(action + " " + file + ": " + std::strerror(errnum));
}

}  // namespace zelvane
