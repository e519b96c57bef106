/*
 * Picks the owner of a new window: the modal widget, else the visible active window, else the
 * stored main window.
 */
#include "ui/owner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

QPointer<QWidget> &MainWindow() {
    // Guarded, so once the window is destroyed data() gives null.
    static QPointer<QWidget> Window;
    return Window;
}

} // namespace

QWidget *NewWindowOwner() {
    if (QWidget *Modal = QApplication::activeModalWidget())
        return Modal;
    if (QWidget *Active = QApplication::activeWindow(); Active && Active->isVisible())
        return Active;
    return MainWindow().data();
}

void SetMainWindow(QWidget *Window) {
    MainWindow() = Window;
}

} // namespace ui
