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

// Start moved the least way that puts Length within the room.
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
        if (Watched == &FWindow && Event->type() == QEvent::Show && !FAsked)
            FirstShowing();
        else if (Watched == FWindow.windowHandle() && Event->type() == QEvent::Expose &&
                 !FFrameKnown && FrameMargins(FWindow) != FFitted)
            Fit(FWindow.windowHandle()->framePosition());
        return false;
    }

private:
    // The place asked for is pos(): until the window is first placed, its frame geometry stands
    // around a client area at that place.
    void FirstShowing() {
        FAsked = QRect(FWindow.pos(), FWindow.size());
        FWindow.windowHandle()->installEventFilter(this);
        Fit(FAsked->topLeft());
    }
    // Always from the place asked for: where a desktop that frames the window later has put it
    // meanwhile follows the frame it did not know.
    void Fit(QPoint Standing) {
        FFitted = FrameMargins(FWindow);
        FFrameKnown = !FFitted.isNull();
        const QRect Shown =
            ShownFrame(QRect(FAsked->topLeft(), FAsked->size().grownBy(FFitted)), UsableAreas());
        if (const QSize Client = Shown.size().shrunkBy(FFitted); Client != FWindow.size())
            FWindow.resize(Client);
        if (Shown.topLeft() != Standing)
            PutFrameAt(Shown.topLeft());
    }
    // The frame's own place, also while the desktop has not told its size: a place given to the
    // window itself would be its client area's, and the frame would stand above and left of it.
    void PutFrameAt(QPoint TopLeft) {
        FWindow.move(TopLeft);
        FWindow.windowHandle()->setFramePosition(TopLeft);
    }

    QWidget &FWindow;
    std::optional<QRect> FAsked;
    bool FFrameKnown = false;
    QMargins FFitted;
};

} // namespace

QRect ShownFrame(const QRect &Frame, const QList<QRect> &Screens) {
    std::optional<QRect> Best;
    bool BestHolds = false;
    qint64 Least = std::numeric_limits<qint64>::max();
    for (const QRect &Screen : Screens) {
        if (Screen.contains(Frame))
            return Frame;
        const bool Holds = Frame.width() <= Screen.width() && Frame.height() <= Screen.height();
        const QSize Size = Frame.size().boundedTo(Screen.size());
        const QRect To(QPoint(Within(Frame.left(), Size.width(), Screen.left(), Screen.width()),
                              Within(Frame.top(), Size.height(), Screen.top(), Screen.height())),
                       Size);
        const qint64 Across = To.left() - Frame.left();
        const qint64 Down = To.top() - Frame.top();
        const qint64 Way = Across * Across + Down * Down;
        if (!Best || (Holds && !BestHolds) || (Holds == BestHolds && Way < Least)) {
            Best = To;
            BestHolds = Holds;
            Least = Way;
        }
    }
    return Best.value_or(Frame);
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
