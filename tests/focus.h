// Waiting for a window to take the keyboard. Qt counts a window as active while the focus is in
// a dialog that belongs to it, and the offscreen platform leaves the focus in a dialog that has
// closed: only the window that holds the focus itself will do.
#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testutil {

[[nodiscard]] inline bool WaitForFocus(const QWidget *Window) {
    return QTest::qWaitFor([Window] {
        return Window->windowHandle() && QGuiApplication::focusWindow() == Window->windowHandle();
    });
}

} // namespace testutil
