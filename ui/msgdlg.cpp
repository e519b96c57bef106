/*
 * Shows modal message boxes through QMessageBox. While the hooks are enabled, it records each box
 * and returns queued answers instead of showing anything. All hook state lives in one
 * function-local THooks. Reset also clears the file-dialog and help records, but keeps the
 * unanswered notes until TakeUnanswered empties them.
 */
#include "ui/msgdlg.h"

#include "ui/filedlg.h"
#include "ui/help.h"
#include "ui/owner.h"

#include <QApplication>
#include <QMessageBox>
#include <deque>
#include <utility>

namespace ui {

namespace {

// Answers are taken from the front in the order they were queued.
struct THooks {
    bool Enabled = false;
    std::deque<int> Answers;
    std::vector<QString> Unanswered;
    std::vector<testing::TMessageRecord> Messages;
    std::vector<unsigned> Beeps;
};

THooks &Hooks() {
    static THooks Instance;
    return Instance;
}

QMessageBox::Icon IconOf(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the four types, which gets no icon.
    return QMessageBox::NoIcon;
}

struct TButtonMap {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
    TModalResult Result;
};

// Buttons are added in this order, and a pressed button is mapped back through the same table.
constexpr TButtonMap ButtonMap[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
};

QString Shown(const QString &Text) {
    // Each carriage return becomes a line feed, so a CR LF pair gives an empty line.
    return QString(Text).replace(QChar(13), QChar(10));
}

// The box as it comes up, over the window the user works in.
class TBox : public QMessageBox {
public:
    TBox(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
        : QMessageBox(IconOf(Type), MessageTitle(Type), Shown(Text), QMessageBox::NoButton,
                      NewWindowOwner()) {
        for (const TButtonMap &Map : ButtonMap)
            if (Buttons & Map.Button)
                addButton(Map.Standard);
    }
};

int ShowBox(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    TBox Box(Text, Type, Buttons);
    // exec returns the StandardButton that was pressed.
    const int Pressed = Box.exec();
    for (const TButtonMap &Map : ButtonMap)
        if (Pressed == Map.Standard)
            return Map.Result;
    // The close box or Esc: the box's escape button, else Cancel.
    return (Buttons & mbCancel) ? mrCancel : ((Buttons & mbNo) ? mrNo : mrOk);
}

testing::TMessageRecord Record(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    // The box is built but never shown, only so the record holds the same parent a shown box would
    // get.
    const TBox Box(Text, Type, Buttons);
    return {Shown(Text), MessageTitle(Type), Type, Buttons, Box.parentWidget()};
}

} // namespace

QString MessageTitle(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    THooks &H = Hooks();
    if (!H.Enabled)
        return ShowBox(Text, Type, Buttons);
    // Recorded before an answer is taken, so a box with no answer is recorded too.
    H.Messages.push_back(Record(Text, Type, Buttons));
    if (H.Answers.empty()) {
        testing::NoteUnanswered(
            QStringLiteral("the message box \"%1\"").arg(H.Messages.back().Text));
        return mrNone;
    }
    const int Answer = H.Answers.front();
    H.Answers.pop_front();
    return Answer;
}

void MessageBeep(unsigned Type) {
    if (Hooks().Enabled)
        Hooks().Beeps.push_back(Type);
    // Rings whether or not the hooks are on; only the recording depends on them.
    QApplication::beep();
}

namespace testing {

void EnableHooks(bool Enabled) {
    Hooks().Enabled = Enabled;
}
bool HooksEnabled() {
    return Hooks().Enabled;
}
void QueueAnswer(int ModalResult) {
    Hooks().Answers.push_back(ModalResult);
}
std::vector<TMessageRecord> &Messages() {
    return Hooks().Messages;
}
std::vector<unsigned> &Beeps() {
    return Hooks().Beeps;
}

void Reset() {
    THooks &H = Hooks();
    H.Answers.clear();
    H.Messages.clear();
    H.Beeps.clear();
    // Clears the records of the file dialogs and help requests as well.
    ResetFileDialogs();
    HelpRequests().clear();
}

void NoteUnanswered(QString What) {
    Hooks().Unanswered.push_back(std::move(What));
}
std::vector<QString> TakeUnanswered() {
    // Hands back the list and leaves it empty.
    return std::exchange(Hooks().Unanswered, {});
}

} // namespace testing
} // namespace ui
