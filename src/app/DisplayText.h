#pragma once

#include <QString>
#include <string_view>

namespace zelvane {

// Texts are bytes; this decodes them for the screen only. Valid UTF-8 is shown as such;
// anything else is shown one character per byte (Latin-1), so that no byte turns into a
// replacement character.
QString DisplayText(std::string_view bytes);

}  // namespace zelvane
