#include "Columns.h"

namespace zelvane {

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
    const RecordText* text = FindNamedField(c, NameIndexOf(id));
    return text ? text->view() : std::string_view{};
}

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
    if (IsNamedColumn(id))
        return kNamedSortBase + 2 * static_cast<int>(NameIndexOf(id)) + (descending ? 1 : 0);
    return id + 1 + (descending ? 10 : 0);
}

SortOrder SortOrderOf(int sortMethod) {
    if (sortMethod >= kNamedSortBase) {
        const int offset = sortMethod - kNamedSortBase;
        return {NamedColumn(static_cast<std::uint32_t>(offset / 2)), offset % 2 == 1};
    }
    const bool descending = sortMethod > 10;
    const ColumnId id = (descending ? sortMethod - 10 : sortMethod) - 1;
    // Codes no button carries sort by Userfld, as the last of the six.
    return {id >= kSheetColumn && id <= kUserColumn ? id : kUserColumn, descending};
}

}  // namespace zelvane
