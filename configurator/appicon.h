// The program's 32 x 32 icon: window icon of the main window and the about box.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tolbrane {

QPixmap ProgramIconPixmap();
QIcon ProgramIcon();

} // namespace tolbrane
