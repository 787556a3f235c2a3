/*
 * Links a column id to a component's text, and to the sort code that holds a column and a
 * direction in one number. The fixed columns are handled by switches; other ids pass through
 * IsNamedColumn and NameIndexOf to the component's named fields. SortCode and SortOrderOf are
 * inverses, so a change to one needs the same change in the other.
 */
#include "Columns.h"

#include "Formats.h"

namespace zelvane {

namespace {

const char* const kColumnTitles[] = {"Sheet", "Ref", "Part", "Value", "Footprint", "Userfld"};

// Only ASCII a to z are folded; other bytes must match exactly, whatever the locale. The size test
// keeps b[i] in range.
bool SameLetters(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

}  // namespace

std::vector<std::size_t> NamedFieldCounts(const Document& doc) {
    std::vector<std::size_t> counts(doc.fieldNames().size(), 0);
    doc.forEachComponent([&](const TKComponent& c) {
        for (const NamedField& field : c.Named)
            if (field.name < counts.size()) ++counts[field.name];
    });
    return counts;
}

// An empty result means the name is accepted. "VALUE" is refused as "Value" is, and the message
// shows the title's own spelling.
std::string NewFieldNameRefusal(std::string_view name) {
    if (name.empty()) return kEmptyFieldName;
    if (!CanStoreFieldName(name)) return kUnstorableFieldName;
    for (const char* title : kColumnTitles)
        if (SameLetters(name, title))
            return "\"" + std::string(title) + "\" is the title of one of the six columns; " +
                   "choose another name.";
    return {};
}

std::string_view ColumnText(const TKComponent& c, ColumnId id) {
    switch (id) {
        case kSheetColumn:
            return c.SheetName;
        case kRefColumn:
            return c.Reference;
        case kPartColumn:
            return c.Part;
        case kValueColumn:
            return c.Value;
        case kFootprintColumn:
            return c.Footpr;
        case kUserColumn:
            return c.UserField;
        default:
            break;
    }
    if (!IsNamedColumn(id)) return {};
    // A component without the field reads as empty, just like one whose field holds an empty text.
    const RecordText* text = FindNamedField(c, NameIndexOf(id));
    return text ? text->view() : std::string_view{};
}

// Sheet, Ref and Part have no case here, so this switch never writes them.
void SetColumnText(TKComponent& c, ColumnId id, std::string_view text) {
    switch (id) {
        case kValueColumn:
            c.Value = text;
            return;
        case kFootprintColumn:
            c.Footpr = text;
            return;
        case kUserColumn:
            c.UserField = text;
            return;
        default:
            break;
    }
    if (IsNamedColumn(id)) SetNamedField(c, NameIndexOf(id), text);
}

int SortCode(ColumnId id, bool descending) {
    // Name index 2 gives kNamedSortBase + 4 ascending and + 5 descending; going back, 5 / 2 is 2
    // and the odd remainder means descending.
    if (IsNamedColumn(id))
        return kNamedSortBase + 2 * static_cast<int>(NameIndexOf(id)) + (descending ? 1 : 0);
    return id + 1 + (descending ? 10 : 0);
}

SortOrder SortOrderOf(int sortMethod) {
    if (sortMethod >= kNamedSortBase) {
        const int offset = sortMethod - kNamedSortBase;
        return {NamedColumn(static_cast<std::uint32_t>(offset / 2)), offset % 2 == 1};
    }
    // Id 3 is coded 4 ascending and 14 descending, so 14 gives 14 - 10 - 1 = 3.
    const bool descending = sortMethod > 10;
    const ColumnId id = (descending ? sortMethod - 10 : sortMethod) - 1;
    // Codes no button carries sort by Userfld, as the last of the six.
    return {id >= kSheetColumn && id <= kUserColumn ? id : kUserColumn, descending};
}

}  // namespace zelvane
