/*
 * Works out which fields differ from the text they had at the last load or save. For every step
 * done, undone or redone, noteStep appends the text each touched field held before; the first
 * entry for a serial and column is the one that counts. The changes method compares those first
 * entries with the document's present texts and turns the differences into sorted lines without
 * repeats.
 */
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
    // An index past the document's field names gets an empty title instead of a lookup out of
    // range.
    if (IsNamedColumn(col) && NameIndexOf(col) < doc.fieldNames().size())
        return doc.fieldNames().name(NameIndexOf(col));
    return {};
}

}  // namespace

void SavedTexts::noteStep(const EditStep& step, bool undo) {
    const std::size_t from = kept_.size();
    step.forEachChange([&](std::uint32_t serial, ColumnId col, const std::string& oldText,
                           const std::string& newText) {
        // If a step wrote A to B and then B to C in one field, undoing it pushes B, C; the
        // reversal below puts C first, the text held before the undo.
        kept_.push_back({serial, col, undo ? newText : oldText});
    });
    // A field written twice by one step held the first change's old text before it, and
    // the last change's new text before the step is taken back.
    if (undo) std::reverse(kept_.begin() + static_cast<std::ptrdiff_t>(from), kept_.end());
    if (kept_.size() >= compactAt_) {
        compact();
        // With 3000 entries left the next compaction waits for 6000; with 100 left, for 4096. The
        // sorting cost is so spread over many appends.
        compactAt_ = std::max(kFirstCompaction, 2 * kept_.size());
    }
}

void SavedTexts::compact() {
    auto byField = [](const Kept& a, const Kept& b) {
        return std::tie(a.serial, a.col) < std::tie(b.serial, b.col);
    };
    // The sort must be stable: std::unique keeps the first of each run, which has to be the
    // earliest noted. Entries appended later still land behind it.
    std::stable_sort(kept_.begin(), kept_.end(), byField);
    kept_.erase(std::unique(kept_.begin(), kept_.end(),
                            [](const Kept& a, const Kept& b) {
                                return a.serial == b.serial && a.col == b.col;
                            }),
                kept_.end());
}

ChangeList SavedTexts::changes(const Document& doc) const {
    struct Line {
        std::string sheet, reference;
        ColumnId col;
        std::string oldText, newText;
        auto key() const { return std::tie(sheet, reference, col, oldText, newText); }
    };
    // Sorting pointers leaves kept_ untouched, as this const method must, and copies no texts.
    std::vector<const Kept*> first;
    first.reserve(kept_.size());
    for (const Kept& kept : kept_) first.push_back(&kept);
    std::stable_sort(first.begin(), first.end(), [](const Kept* a, const Kept* b) {
        return std::tie(a->serial, a->col) < std::tie(b->serial, b->col);
    });
    std::vector<Line> lines;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Kept& kept = *first[i];
        if (i > 0 && first[i - 1]->serial == kept.serial && first[i - 1]->col == kept.col)
            continue;  // a later entry of the same field
        const TKComponent* rec = doc.recordOf(kept.serial);
        if (!rec) continue;
        const std::string_view now = ColumnText(*rec, kept.col);
        // A field edited and then set back to its kept text gives no line.
        if (now == kept.text) continue;
        lines.push_back({std::string(rec->SheetName.view()), std::string(rec->Reference.view()),
                         kept.col, kept.text, std::string(now)});
    }
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.key() < b.key(); });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const Line& a, const Line& b) { return a.key() == b.key(); }),
                lines.end());

    ChangeList out;
    std::set<std::pair<std::string, std::string>> components;
    for (Line& line : lines) {
        // The pair is copied before the moves below take the line's strings.
        components.emplace(line.sheet, line.reference);
        out.fields.push_back({std::move(line.sheet), std::move(line.reference),
                              FieldTitle(doc, line.col), std::move(line.oldText),
                              std::move(line.newText)});
    }
    out.components = components.size();
    return out;
}

}  // namespace zelvane
