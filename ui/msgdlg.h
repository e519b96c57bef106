// Modal message boxes and system beeps, with hooks that let tests answer them.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows Text (a carriage return breaks the line) under the type's title; returns the button.
int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons);

// 64 is the asterisk sound, 32 the question sound; both ring the desktop's bell.
void MessageBeep(unsigned Type);

QString MessageTitle(TMsgDlgType Type);

namespace testing {

struct TMessageRecord {
    QString Text;
    QString Title;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    // The window the box belongs to, which the desktop keeps it with.
    QPointer<QWidget> Parent;
};

// While enabled, no box is shown: each one takes the next queued answer (or mrNone when the
// queue is empty, which is noted as unanswered) and is recorded.
void EnableHooks(bool Enabled);
// Whether EnableHooks is on: the layer's file dialogs and help requests follow it too.
bool HooksEnabled();
void QueueAnswer(int ModalResult);
std::vector<TMessageRecord> &Messages();
std::vector<unsigned> &Beeps();
// Clears the queues and the records of every hook of the layer, but not the unanswered ones:
// a test that clears its records between steps must not hide a box that nothing answered.
void Reset();

// Every message box and file dialog of the layer that came up with no answer queued, each
// described for a failure message, in order; the list is emptied by taking it.
void NoteUnanswered(QString What);
std::vector<QString> TakeUnanswered();

} // namespace testing
} // namespace ui
