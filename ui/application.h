// The application object: catches what escapes an event handler and shows it.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace ui {

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &Argc, char **Argv);

    bool notify(QObject *Receiver, QEvent *Event) override;
};

// The default error handling: an error box with the exception's message; the program goes on.
void ShowException(const std::exception &Error);
// Runs Deliver; an exception it lets out is shown and false returned.
bool DeliverGuarded(const std::function<bool()> &Deliver);
// F1 on a widget: asks for its help context; true when the key was taken.
bool HandleHelpKey(QObject *Receiver, QEvent *Event);

} // namespace ui
