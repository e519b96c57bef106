#include "ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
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

// Puts its window's frame where Place says at the window's next showing, and again from the
// same showing's place once the desktop has told the size of a frame it did not know then.
class TFramePlacer : public QObject {
public:
    // Place: the frame's rectangle for the frame's margins, given the window's place and size
    // asked for at the showing.
    using TPlace = std::function<QRect(const QRect &Asked, QMargins Frame)>;

    TFramePlacer(QWidget &Window, TPlace Place)
        : QObject(&Window), FWindow(Window), FPlace(std::move(Place)) {
        Window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Watched == &FWindow && Event->type() == QEvent::Show && !FAsked)
            Showing();
        else if (Watched == FWindow.windowHandle() && Event->type() == QEvent::Expose &&
                 !FFrameKnown && FrameMargins(FWindow) != FFitted)
            Fit(FWindow.windowHandle()->framePosition());
        return false;
    }

private:
    // The place asked for is pos(): until the window is placed, its frame geometry stands
    // around a client area at that place.
    void Showing() {
        FAsked = QRect(FWindow.pos(), FWindow.size());
        FWindow.windowHandle()->installEventFilter(this);
        Fit(FAsked->topLeft());
    }
    // Always from the place asked for: where a desktop that frames the window later has put it
    // meanwhile follows the frame it did not know.
    void Fit(QPoint Standing) {
        FFitted = FrameMargins(FWindow);
        FFrameKnown = !FFitted.isNull();
        const QRect Shown = FPlace(*FAsked, FFitted);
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
    TPlace FPlace;
    std::optional<QRect> FAsked;
    bool FFrameKnown = false;
    QMargins FFitted;
};

// The placer of Window's next showing, in place of any earlier one.
void PlaceNextShowing(QWidget &Window, TFramePlacer::TPlace Place) {
    static const QString Name = QStringLiteral("FramePlacer");
    delete Window.findChild<TFramePlacer *>(Name, Qt::FindDirectChildrenOnly);
    (new TFramePlacer(Window, std::move(Place)))->setObjectName(Name);
}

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
    PlaceNextShowing(Window, [](const QRect &Asked, QMargins Frame) {
        return ShownFrame(QRect(Asked.topLeft(), Asked.size().grownBy(Frame)), UsableAreas());
    });
}

void CentreFrameOn(QWidget &Window, QPoint Centre) {
    PlaceNextShowing(Window, [Centre](const QRect &Asked, QMargins Frame) {
        QRect Shown(QPoint(), Asked.size().grownBy(Frame));
        Shown.moveCenter(Centre);
        return Shown;
    });
}

void SetScreensForTest(std::optional<QList<QRect>> Screens) {
    TestScreens() = std::move(Screens);
}

} // namespace ui
