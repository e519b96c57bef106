#include "ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace ui {

namespace {

std::optional<QList<QRect>> &TestScreens() {
    static std::optional<QList<QRect>> Screens;
    return Screens;
}

// Start moved the least way that puts Length within the room, or to its start when it is
// too long for it.
int Within(int Start, int Length, int RoomStart, int RoomLength) {
    return std::max(RoomStart, std::min(Start, RoomStart + RoomLength - Length));
}

// The desktop's frame around Window, none while it has not told it. The window's own record
// of its frame follows only a move or a resize, and a frame put around a window where it stands
// brings neither.
QMargins FrameMargins(const QWidget &Window) {
    return Window.windowHandle() ? Window.windowHandle()->frameMargins() : QMargins();
}

// Watches its window from the first showing until the frame it fitted was one the desktop knew.
class TFrameKeeper : public QObject {
public:
    explicit TFrameKeeper(QWidget &Window) : QObject(&Window), FWindow(Window) {
        Window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Watched == &FWindow && Event->type() == QEvent::Show && !FShown)
            FirstShowing();
        else if (Watched == FWindow.windowHandle() && Event->type() == QEvent::Expose &&
                 !FFrameKnown && FrameMargins(FWindow) != FFitted)
            Reframed();
        return false;
    }

private:
    // Its place is pos(), the place asked for: until the window is first placed, its frame
    // geometry stands around a client area at that place.
    void FirstShowing() {
        FShown = true;
        FWindow.windowHandle()->installEventFilter(this);
        if (const auto Shown = Fit(FWindow.pos()))
            FWindow.move(*Shown);
    }
    void Reframed() {
        QWindow &Handle = *FWindow.windowHandle();
        if (const auto Shown = Fit(Handle.framePosition()))
            Handle.setFramePosition(*Shown);
    }
    // Where the frame at TopLeft goes, when it has to move.
    std::optional<QPoint> Fit(QPoint TopLeft) {
        FFitted = FrameMargins(FWindow);
        FFrameKnown = !FFitted.isNull();
        const QRect Frame(TopLeft, FWindow.size().grownBy(FFitted));
        const QPoint Shown = ShownPosition(Frame, UsableAreas());
        return Shown == TopLeft ? std::nullopt : std::optional(Shown);
    }

    QWidget &FWindow;
    bool FShown = false;
    bool FFrameKnown = false;
    QMargins FFitted;
};

} // namespace

QPoint ShownPosition(const QRect &Frame, const QList<QRect> &Screens) {
    std::optional<QPoint> Best;
    bool BestHolds = false;
    qint64 Least = std::numeric_limits<qint64>::max();
    for (const QRect &Screen : Screens) {
        if (Screen.contains(Frame))
            return Frame.topLeft();
        const bool Holds = Frame.width() <= Screen.width() && Frame.height() <= Screen.height();
        const QPoint To(Within(Frame.left(), Frame.width(), Screen.left(), Screen.width()),
                        Within(Frame.top(), Frame.height(), Screen.top(), Screen.height()));
        const qint64 Across = To.x() - Frame.left();
        const qint64 Down = To.y() - Frame.top();
        const qint64 Way = Across * Across + Down * Down;
        if (!Best || (Holds && !BestHolds) || (Holds == BestHolds && Way < Least)) {
            Best = To;
            BestHolds = Holds;
            Least = Way;
        }
    }
    return Best.value_or(Frame.topLeft());
}

QList<QRect> UsableAreas() {
    if (TestScreens())
        return *TestScreens();
    QList<QRect> Screens;
    for (const QScreen *Screen : QGuiApplication::screens())
        Screens.push_back(Screen->availableGeometry());
    return Screens;
}

void KeepFrameOnScreen(QWidget &Window) {
    new TFrameKeeper(Window);
}

void SetScreensForTest(std::optional<QList<QRect>> Screens) {
    TestScreens() = std::move(Screens);
}

} // namespace ui
