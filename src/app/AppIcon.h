#pragma once

#include <QIcon>
#include <QImage>

namespace zelvane {

// The program's icon drawn at `size` by `size` pixels on a transparent background: a table
// with a green header row and a pencil over it. data/zelvane.svg is the same picture.
QImage AppIconImage(int size);

// The program's icon at the usual desktop sizes, for the application and its windows.
QIcon AppIcon();

}  // namespace zelvane
