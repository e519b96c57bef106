// Modal message boxes and system beeps, with hooks that let tests answer them.
#pragma once

#include <QString>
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
};

// While enabled, no box is shown: each one takes the next queued answer (or mrNone when the
// queue is empty, which tests should treat as a failure) and is recorded.
void EnableHooks(bool Enabled);
// Whether EnableHooks is on: the layer's file dialogs and help requests follow it too.
bool HooksEnabled();
void QueueAnswer(int ModalResult);
int UnansweredCount();
std::vector<TMessageRecord> &Messages();
std::vector<unsigned> &Beeps();
// Clears the queues and the records of every hook of the layer.
void Reset();

} // namespace testing
} // namespace ui
