#include "Columns.h"

namespace zelvane {

namespace {
const std::string kNoText;
}  // namespace

const std::string& ColumnText(const TKComponent& c, ColumnId id) {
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
    if (!IsNamedColumn(id)) return kNoText;
    const std::string* text = FindNamedField(c, NameIndexOf(id));
    return text ? *text : kNoText;
}

void SetColumnText(TKComponent& c, ColumnId id, std::string text) {
    switch (id) {
        case kValueColumn:
            c.Value = std::move(text);
            return;
        case kFootprintColumn:
            c.Footpr = std::move(text);
            return;
        case kUserColumn:
            c.UserField = std::move(text);
            return;
        default:
            break;
    }
    if (IsNamedColumn(id)) SetNamedField(c, NameIndexOf(id), std::move(text));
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
