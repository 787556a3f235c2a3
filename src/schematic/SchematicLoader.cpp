#include "SchematicLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "FileReadAhead.h"
#include "LegacyLoader.h"
#include "SexprLoader.h"
#include "SexprReadAhead.h"
#include "SexprTree.h"

namespace zelvane {

bool IsSexprSchematicFile(const std::string& FN) {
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

void LoadSheet(Document& doc, UserPort& port, const std::string& FN) {
    LoadSheet(doc, port, FN, nullptr);
}

void LoadSheet(Document& doc, UserPort& port, const std::string& FN,
               std::unique_ptr<LoadAhead> ahead) {
    if (IsSexprSchematicFile(FN)) {
        std::unique_ptr<SexprReadAhead> reader = ahead ? ahead->takeSexpr(FN) : nullptr;
        ahead.reset();  // what it reads is not for this load
        if (!reader) reader = SexprReadAhead::start(FN);
        LoadSexprSheet(doc, port, FN, reader.get());
        return;
    }
    std::unique_ptr<FileReadAhead> reader = ahead ? ahead->takeLegacy(FN) : nullptr;
    ahead.reset();
    if (!reader) reader = FileReadAhead::start(FN);
    LoadLegacySheet(doc, port, FN, reader.get());
}

}  // namespace zelvane
