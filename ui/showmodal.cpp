#include "ui/showmodal.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/msgdlg.h"
#include "ui/placement.h"

namespace ui {

namespace {

// Dialogs that end themselves with done(mrOk) count as accepted.
static_assert(int{mrOk} == int{QDialog::Accepted});

bool IsEnter(const QKeyEvent &Key) {
    return (Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter) &&
           (Key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Qt's auto-default would make the first button after the focus the default of a dialog that
// has none, and keep a button that once had the focus as its default: Enter in a field would
// press it. Without it a focused button leaves Enter to the dialog, so it is pressed here.
class TEnterOnButton : public QObject {
public:
    static constexpr const char *Name = "EnterOnButton";

    explicit TEnterOnButton(QDialog &Dialog) : QObject(&Dialog) {
        setObjectName(QLatin1String(Name));
        for (QPushButton *Button : Dialog.findChildren<QPushButton *>()) {
            if (Button->window() != &Dialog)
                continue;
            Button->setAutoDefault(false);
            Button->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Event->type() != QEvent::KeyPress || !IsEnter(*static_cast<QKeyEvent *>(Event)))
            return false;
        static_cast<QPushButton *>(Watched)->click();
        return true;
    }
};

void PrepareEnter(QDialog &Dialog) {
    if (!Dialog.findChild<QObject *>(QLatin1String(TEnterOnButton::Name),
                                     Qt::FindDirectChildrenOnly))
        new TEnterOnButton(Dialog);
}

void FocusFirstField(QDialog &Dialog) {
    for (QWidget *Field = Dialog.nextInFocusChain(); Field != &Dialog;
         Field = Field->nextInFocusChain())
        if ((Field->focusPolicy() & Qt::TabFocus) && Field->isEnabled() &&
            Field->isVisibleTo(&Dialog) && !Field->focusProxy()) {
            Field->setFocus(Qt::TabFocusReason);
            return;
        }
}

// Qt would centre a dialog that belongs to a window on that window instead.
void CentreOnScreen(QDialog &Dialog) {
    const QWidget &Owner = Dialog.parentWidget() ? *Dialog.parentWidget()->window() : Dialog;
    CentreFrameOn(Dialog, Owner.screen()->availableGeometry().center());
}

} // namespace

int ShowModal(QDialog &Dialog) {
    PrepareEnter(Dialog);
    FocusFirstField(Dialog);
    CentreOnScreen(Dialog);
    const int Result = Dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
    // A desktop still busy with the windows that just went may leave the keyboard nowhere.
    if (QWidget *Owner = Dialog.parentWidget())
        Owner->window()->activateWindow();
    return Result;
}

} // namespace ui
