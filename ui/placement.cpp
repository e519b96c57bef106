#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace ui {

namespace {

// How far apart the two are along one axis, 0 where they overlap.
int Gap(int StartA, int EndA, int StartB, int EndB) {
    return std::max({0, StartB - EndA, StartA - EndB});
}

qint64 Distance(const QRect &A, const QRect &B) {
    const qint64 Across = Gap(A.left(), A.right(), B.left(), B.right());
    const qint64 Down = Gap(A.top(), A.bottom(), B.top(), B.bottom());
    return Across * Across + Down * Down;
}

// Start moved the least way that puts Length within the room, or to its start when it is
// too long for it.
int Within(int Start, int Length, int RoomStart, int RoomLength) {
    return std::max(RoomStart, std::min(Start, RoomStart + RoomLength - Length));
}

} // namespace

QPoint ShownPosition(const QRect &Frame, const QList<QRect> &Screens) {
    const QRect *Nearest = nullptr;
    qint64 Least = std::numeric_limits<qint64>::max();
    for (const QRect &Screen : Screens) {
        if (Screen.intersects(Frame))
            return Frame.topLeft();
        if (const qint64 Away = Distance(Frame, Screen); Away < Least) {
            Least = Away;
            Nearest = &Screen;
        }
    }
    if (Nearest == nullptr)
        return Frame.topLeft();
    return {Within(Frame.left(), Frame.width(), Nearest->left(), Nearest->width()),
            Within(Frame.top(), Frame.height(), Nearest->top(), Nearest->height())};
}

QPoint ShownPosition(const QRect &Frame) {
    QList<QRect> Screens;
    for (const QScreen *Screen : QGuiApplication::screens())
        Screens.push_back(Screen->availableGeometry());
    return ShownPosition(Frame, Screens);
}

} // namespace ui
