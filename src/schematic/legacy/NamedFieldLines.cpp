/*
 * Swaps the text of one named field line for the component's own, or hands back a copy of the
 * line.
 */
#include "NamedFieldLines.h"

#include <algorithm>
#include <optional>

#include "FieldLineEdit.h"
#include "FieldText.h"

namespace zelvane {

std::string RebuildNamedFieldLine(std::string_view line, const TKComponent& comp,
                                  const FieldNames& names) {
    std::optional<NamedFieldLine> field = ParseNamedFieldLine(line);
    if (!field) return std::string(line);
    std::optional<std::uint32_t> index = names.find(field->name);
    const RecordText* text = index ? FindNamedField(comp, *index) : nullptr;
    // SheetCopier::rebuildNamed compares the result with its input, so an equal line means no
    // edit.
    if (!text || *text == field->text || !FitsBetweenQuotes(*text)) return std::string(line);
    std::string out(line.substr(0, field->textStart));
    out.append(*text);
    // Skips by the old text's size, whatever the new one's length.
    out.append(line.substr(field->textStart + field->text.size()));
    return out;
}

}  // namespace zelvane
