// Where a window stored by an earlier run goes now: its frame, title bar and borders included,
// wholly on a screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace ui {

// Frame itself when it lies wholly within one of Screens. Otherwise it moves the least way that
// puts it wholly on the nearest screen that can hold it, each edge only as far as the screen's
// edge it crossed; where none can, it is cut to the nearest one's size and moved onto it.
QRect ShownFrame(const QRect &Frame, const QList<QRect> &Screens);
// The desktop's screens, their room left by panels.
QList<QRect> UsableAreas();
// Puts Window's frame where ShownFrame puts the place it was asked to show at, when it is first
// shown, and again from that place once the desktop has told the size of its frame, which some
// desktops know only after the window is shown. Any later move is the user's and stays.
void KeepFrameOnScreen(QWidget &Window);

// Centres Window's frame on Centre at its next showing, again once the desktop has told the size
// of its frame.
void CentreFrameOn(QWidget &Window, QPoint Centre);

// While set, UsableAreas gives Screens instead of the desktop's.
void SetScreensForTest(std::optional<QList<QRect>> Screens);

} // namespace ui
