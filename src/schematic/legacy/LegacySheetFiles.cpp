#include "LegacySheetFiles.h"

#include "FieldText.h"

namespace zelvane {

std::string_view SheetLineFile(std::string_view line) {
    const std::string_view rest = line.substr(kSheetFilePrefix.size());
    const std::size_t q = rest.rfind('"');
    return q == std::string_view::npos ? rest : rest.substr(0, q);
}

std::vector<std::string> SubSheetFiles(std::string_view text, const std::vector<LineSpan>& lines) {
    std::vector<std::string> files;
    enum class Block { None, Component, Sheet } block = Block::None;
    for (const LineSpan& span : lines) {
        const std::string_view line = text.substr(span.start, span.size);
        switch (block) {
            case Block::None:
                if (line == kCompStart) block = Block::Component;
                if (line == kSheetStart) block = Block::Sheet;
                break;
            case Block::Component:
                if (line == kCompEnd) block = Block::None;
                break;
            case Block::Sheet:
                if (line == kSheetEnd) block = Block::None;
                if (line.starts_with(kSheetFilePrefix)) files.emplace_back(SheetLineFile(line));
                break;
        }
    }
    return files;
}

}  // namespace zelvane
