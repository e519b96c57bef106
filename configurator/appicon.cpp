/*
 * Loads the program icon from the resources, as a pixmap or as an icon built from that pixmap.
 */
#include "configurator/appicon.h"

namespace tolbrane {

QPixmap ProgramIconPixmap() {
    return QPixmap(QStringLiteral(":/tolbrane/tolbrane.png"));
}

QIcon ProgramIcon() {
    return QIcon(ProgramIconPixmap());
}

} // namespace tolbrane
