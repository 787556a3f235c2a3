#include "SchematicLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

#include "LegacyLoader.h"
#include "SexprLoader.h"
#include "SexprTree.h"

namespace zelvane {

namespace {

// True when the file starts as a .kicad_sch does; false also when it cannot be read (the
// legacy reader then reports it).
bool IsSexprFile(const std::string& FN) {
    // Without blocking: a FIFO would wait for a writer.
    const int fd = ::open(FN.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char first[16] = {};
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, first, sizeof first);
    ::close(fd);
    return n > 0 && LooksLikeSexprSchematic(std::string_view(first, static_cast<std::size_t>(n)));
}

}  // namespace

void LoadSheet(Document& doc, UserPort& port, const std::string& FN) {
    if (IsSexprFile(FN)) {
        LoadSexprSheet(doc, port, FN);
        return;
    }
    LoadLegacySheet(doc, port, FN);
}

}  // namespace zelvane
