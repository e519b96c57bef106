/*
 * Sets a shared flag when the application object receives a Quit event, seen by an event filter
 * that Terminated installs on its first call; tests set the flag directly.
 */
#include "ui/terminated.h"

#include <QCoreApplication>
#include <QEvent>

namespace ui {

namespace {

bool &Flag() {
    static bool Value = false;
    return Value;
}

class TQuitWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Watched == QCoreApplication::instance() && Event->type() == QEvent::Quit)
            Flag() = true;
        return false;
    }
};

} // namespace

bool Terminated() {
    // Runs once, so the application object must already exist at the first call.
    static const bool Watching = [] {
        QCoreApplication *App = QCoreApplication::instance();
        App->installEventFilter(new TQuitWatch(App));
        return true;
    }();
    return Watching && Flag();
}

void SetTerminatedForTest(bool Value) {
    Flag() = Value;
}

} // namespace ui
