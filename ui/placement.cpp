#include "ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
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

QMargins FrameMargins(const QWidget &Window) {
    const QRect Frame = Window.frameGeometry();
    const QRect Client = Window.geometry();
    return {Client.left() - Frame.left(), Client.top() - Frame.top(),
            Frame.right() - Client.right(), Frame.bottom() - Client.bottom()};
}

// Watches its window from the first showing until the frame it fitted was one the desktop knew.
class TFrameKeeper : public QObject {
public:
    explicit TFrameKeeper(QWidget &Window) : QObject(&Window), FWindow(Window) {
        Window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override {
        const bool FirstShowing = Event->type() == QEvent::Show && !FShown;
        const bool Reframed = FShown && !FFrameKnown &&
                              (Event->type() == QEvent::Move || Event->type() == QEvent::Resize) &&
                              FrameMargins(FWindow) != FFitted;
        if (FirstShowing || Reframed)
            Fit();
        return false;
    }

private:
    // A frame without margins may be one that the desktop has not told yet. Its place is pos():
    // until the window is first placed, frameGeometry() puts the frame around a client area at
    // the place asked for.
    void Fit() {
        FShown = true;
        FFitted = FrameMargins(FWindow);
        FFrameKnown = !FFitted.isNull();
        const QRect Frame(FWindow.pos(), FWindow.frameGeometry().size());
        const QPoint Shown = ShownPosition(Frame, UsableAreas());
        if (Shown != FWindow.pos())
            FWindow.move(Shown);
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
