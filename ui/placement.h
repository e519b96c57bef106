// Where a window stored by an earlier run goes now: its frame, title bar and borders included,
// wholly on a screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace ui {

// Frame's own place when it lies wholly within one of Screens. Otherwise it moves the least way
// that puts it wholly on the nearest screen that can hold it; where none can, to the top left
// corner of the nearest one.
QPoint ShownPosition(const QRect &Frame, const QList<QRect> &Screens);
// The desktop's screens, their room left by panels.
QList<QRect> UsableAreas();
// Moves Window by ShownPosition when it is first shown, and again once the desktop has told the
// size of its frame, which some desktops know only after the window is shown. Any later move is
// the user's and stays.
void KeepFrameOnScreen(QWidget &Window);

// While set, UsableAreas gives Screens instead of the desktop's.
void SetScreensForTest(std::optional<QList<QRect>> Screens);

} // namespace ui
