// The application object, and the default error handling that each handler runs under.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace ui {

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &Argc, char **Argv);

    // F1 asks for help before the widget sees it. Nothing is caught here: each handler runs
    // under the default error handling where Qt calls it (ui/guarded.h).
    bool notify(QObject *Receiver, QEvent *Event) override;
};

// The default error handling: an error box with the exception's message; the program goes on.
void ShowException(const std::exception &Error);
// Runs Deliver; an exception it lets out is shown and false returned.
bool DeliverGuarded(const std::function<bool()> &Deliver);
// F1 on a widget: asks for its help context; true when the key was taken.
bool HandleHelpKey(QObject *Receiver, QEvent *Event);

} // namespace ui
