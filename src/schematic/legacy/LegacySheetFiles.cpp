/*
 * Finds the sub-sheet files a schematic text names by walking the index's '$' lines from block to
 * block and reading ordinary lines only inside sheet blocks.
 */
#include "LegacySheetFiles.h"

#include "FieldText.h"

namespace zelvane {

std::string_view SheetLineFile(std::string_view line) {
    const std::string_view rest = line.substr(kSheetFilePrefix.size());
    // Searching from the end keeps quotes inside the name; without a closing quote, the rest of
    // the line is the name.
    const std::size_t q = rest.rfind('"');
    return q == std::string_view::npos ? rest : rest.substr(0, q);
}

// Component blocks are passed over by their '$' lines' first bytes, without going back to
// the text, where they would no longer be in the cache.
std::vector<std::string> SubSheetFiles(std::string_view text, const LineIndex& index) {
    static_assert(kCompStart.size() <= 8 && kCompEnd.size() <= 8 && kSheetStart.size() <= 8,
                  "told apart by a DollarLine's head alone");
    std::vector<std::string> files;
    auto line = [&](std::size_t i) {
        const LineSpan span = index.lines[i];
        return text.substr(span.start, span.size);
    };
    const std::vector<DollarLine>& dollars = index.dollarLines;
    for (std::size_t d = 0; d < dollars.size(); ++d) {
        if (dollars[d].looksLike(kCompStart)) {
            // Stops on the end line, which the outer loop then steps over; an unclosed block uses
            // up all remaining '$' lines.
            while (++d < dollars.size() && !dollars[d].looksLike(kCompEnd)) {
            }
        } else if (dollars[d].looksLike(kSheetStart)) {
            // Here i counts kept lines, not '$' lines, so d must afterwards catch up past those up
            // to i.
            std::size_t i = dollars[d].line + 1;
            for (; i < index.lines.size() && line(i) != kSheetEnd; ++i)
                if (line(i).starts_with(kSheetFilePrefix))
                    files.emplace_back(SheetLineFile(line(i)));
            while (d + 1 < dollars.size() && dollars[d + 1].line <= i) ++d;
        }
    }
    return files;
}

}  // namespace zelvane
