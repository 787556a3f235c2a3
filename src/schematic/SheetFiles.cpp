#include "SheetFiles.h"

#include <cstring>

#include "FieldText.h"
#include "FileIdentity.h"
#include "LineReader.h"

namespace zelvane {

std::string DirectoryOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    return name.substr(0, slash + 1);
}

std::string_view SheetLineFile(std::string_view line) {
    const std::string_view rest = line.substr(kSheetFilePrefix.size());
    const std::size_t q = rest.rfind('"');
    return q == std::string_view::npos ? rest : rest.substr(0, q);
}

std::optional<std::string> FindSheetFile(const std::string& name, const std::string& rootDir,
                                         const std::string* parentFile) {
    if (parentFile && !name.empty() && name.front() != '/') {
        for (const std::string& dir : {rootDir, DirectoryOf(*parentFile)}) {
            if (dir.empty()) continue;
            std::string beside = dir + name;
            if (FileExists(beside)) return beside;
        }
    }
    if (FileExists(name)) return name;
    return std::nullopt;
}

// Blocks begin and end at lines that begin with '$': the text is searched for that byte
// alone, and only a sheet block is read line by line.
std::vector<std::string> SubSheetFiles(std::string_view text) {
    std::vector<std::string> files;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto lineAt = [&](const char* at) {
        return std::string_view(at,
                                static_cast<std::size_t>(LineReader::FindLineEnd(at, end) - at));
    };
    auto nextLine = [&](std::string_view line) {
        const char* at = line.data() + line.size();
        if (at < end && *at++ == '\r' && at < end && *at == '\n') ++at;
        return at;
    };
    bool inComponent = false;
    for (const char* at = begin; at < end;) {
        const char* dollar =
            static_cast<const char*>(std::memchr(at, '$', static_cast<std::size_t>(end - at)));
        if (dollar == nullptr) break;
        at = dollar + 1;
        if (dollar != begin && dollar[-1] != '\n' && dollar[-1] != '\r') continue;
        std::string_view line = lineAt(dollar);
        at = nextLine(line);
        if (inComponent) {
            inComponent = line != kCompEnd;
        } else if (line == kCompStart) {
            inComponent = true;
        } else if (line == kSheetStart) {
            while (at < end && (line = lineAt(at)) != kSheetEnd) {
                if (line.starts_with(kSheetFilePrefix)) files.emplace_back(SheetLineFile(line));
                at = nextLine(line);
            }
            at = nextLine(line);
        }
    }
    return files;
}

}  // namespace zelvane
