#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelvane {

// The maker's logo, 278 by 219 pixels on a transparent background.
QPixmap CorvandLogo();

// An open door, 18 by 18 pixels, with a greyed copy for the disabled state.
QIcon DoorIcon();

}  // namespace zelvane
