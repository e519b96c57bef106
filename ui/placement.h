// Where a window stored by an earlier run goes now.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace ui {

// Frame's own place when some screen shows any of it. A place no screen shows (a monitor since
// unplugged) moves, at Frame's size, onto the nearest screen: the least way, and whole where it
// fits, its top left corner first where it does not.
QPoint ShownPosition(const QRect &Frame, const QList<QRect> &Screens);
// The same over the desktop's screens, their room left by panels.
QPoint ShownPosition(const QRect &Frame);

} // namespace ui
