/*
 * Builds the application object, which installs the font substitutes and sends every event past an
 * F1 help check before Qt delivers it; handlers run through DeliverGuarded show an exception's
 * message in an error box instead of letting it escape.
 */
#include "ui/application.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "ui/fonts.h"
#include "ui/help.h"
#include "ui/msgdlg.h"
#include "ui/text.h"

namespace ui {

TApplication::TApplication(int &Argc, char **Argv) : QApplication(Argc, Argv) {
    InstallFontSubstitutes();
}

bool TApplication::notify(QObject *Receiver, QEvent *Event) {
    return HandleHelpKey(Receiver, Event) || QApplication::notify(Receiver, Event);
}

void ShowException(const std::exception &Error) {
    MessageDlg(FromBytes(Error.what()), TMsgDlgType::mtError, mbOK);
}

bool DeliverGuarded(const std::function<bool()> &Deliver) {
    try {
        return Deliver();
    } catch (const std::exception &Error) {
        ShowException(Error);
        return false;
    }
}

bool HandleHelpKey(QObject *Receiver, QEvent *Event) {
    // With no help file set, F1 goes on to the widget like any other key.
    if (Event->type() != QEvent::KeyPress || HelpFile().empty())
        return false;
    const auto *Key = static_cast<QKeyEvent *>(Event);
    if (Key->key() != Qt::Key_F1 || Key->modifiers() != Qt::NoModifier)
        return false;
    // Walks from the receiver up its parent chain, and the first positive context wins; on a menu,
    // the highlighted action's context replaces the menu's own when it is set.
    for (const QObject *Object = Receiver; Object; Object = Object->parent()) {
        int Context = HelpContextOf(Object);
        if (const auto *Menu = qobject_cast<const QMenu *>(Object); Menu && Menu->activeAction())
            Context =
                HelpContextOf(Menu->activeAction()) ? HelpContextOf(Menu->activeAction()) : Context;
        if (Context > 0) {
            HelpContext(Context);
            return true;
        }
    }
    return false;
}

} // namespace ui
