#include "ui/owner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

QPointer<QWidget> &MainWindow() {
    static QPointer<QWidget> Window;
    return Window;
}

} // namespace

QWidget *NewWindowOwner() {
    QWidget *Active = QApplication::activeWindow();
    return Active && Active->isVisible() ? Active : MainWindow().data();
}

void SetMainWindow(QWidget *Window) {
    MainWindow() = Window;
}

} // namespace ui
