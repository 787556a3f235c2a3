#include "ChangeList.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace zelvane {

namespace {

std::string FieldTitle(const Document& doc, ColumnId col) {
    switch (col) {
        case kValueColumn:
            return "Value";
        case kFootprintColumn:
            return "Footprint";
        case kUserColumn:
            return "Userfld";
        default:
            break;
    }
    if (IsNamedColumn(col) && NameIndexOf(col) < doc.fieldNames().size())
        return doc.fieldNames().name(NameIndexOf(col));
    return {};
}

}  // namespace

void SavedTexts::noteStep(const EditStep& step, bool undo) {
    std::vector<std::pair<std::pair<std::uint32_t, ColumnId>, std::string>> before;
    step.forEachChange([&](std::uint32_t serial, ColumnId col, const std::string& oldText,
                           const std::string& newText) {
        before.push_back({{serial, col}, undo ? newText : oldText});
    });
    // A field written twice by one step held the first change's old text before it, and
    // the last change's new text before the step is taken back.
    if (undo) std::reverse(before.begin(), before.end());
    for (auto& [key, text] : before) texts_.try_emplace(key, std::move(text));
}

ChangeList SavedTexts::changes(const Document& doc) const {
    struct Line {
        std::string sheet, reference;
        ColumnId col;
        std::string oldText, newText;
        auto key() const { return std::tie(sheet, reference, col, oldText, newText); }
    };
    std::vector<Line> lines;
    for (const auto& [key, oldText] : texts_) {
        const TKComponent* rec = doc.recordOf(key.first);
        if (!rec) continue;
        const std::string_view now = ColumnText(*rec, key.second);
        if (now == oldText) continue;
        lines.push_back({std::string(rec->SheetName.view()), std::string(rec->Reference.view()),
                         key.second, oldText, std::string(now)});
    }
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.key() < b.key(); });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const Line& a, const Line& b) { return a.key() == b.key(); }),
                lines.end());

    ChangeList out;
    std::set<std::pair<std::string, std::string>> components;
    for (Line& line : lines) {
        components.emplace(line.sheet, line.reference);
        out.fields.push_back({std::move(line.sheet), std::move(line.reference),
                              FieldTitle(doc, line.col), std::move(line.oldText),
                              std::move(line.newText)});
    }
    out.components = components.size();
    return out;
}

}  // namespace zelvane
