#include "LegacySheetFiles.h"

#include "FieldText.h"

namespace zelvane {

std::string_view SheetLineFile(std::string_view line) {
    const std::string_view rest = line.substr(kSheetFilePrefix.size());
    const std::size_t q = rest.rfind('"');
    return q == std::string_view::npos ? rest : rest.substr(0, q);
}

std::vector<std::string> SubSheetFiles(std::string_view text, const LineIndex& index) {
    std::vector<std::string> files;
    auto line = [&](std::size_t i) {
        const LineSpan span = index.lines[i];
        return text.substr(span.start, span.size);
    };
    const std::vector<std::uint32_t>& dollars = index.dollarLines;
    for (std::size_t d = 0; d < dollars.size(); ++d) {
        const std::string_view start = line(dollars[d]);
        std::string_view end;
        if (start == kCompStart)
            end = kCompEnd;
        else if (start == kSheetStart)
            end = kSheetEnd;
        else
            continue;
        std::size_t e = d + 1;
        while (e < dollars.size() && line(dollars[e]) != end) ++e;
        if (start == kSheetStart) {
            const std::size_t until = e < dollars.size() ? dollars[e] : index.lines.size();
            for (std::size_t i = dollars[d] + 1; i < until; ++i)
                if (line(i).starts_with(kSheetFilePrefix))
                    files.emplace_back(SheetLineFile(line(i)));
        }
        d = e;
    }
    return files;
}

}  // namespace zelvane
