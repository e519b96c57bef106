/*
 * Holds the field's characters in FPositions and edits them directly. Every typed digit, paste,
 * cut, Backspace or Delete changes FPositions, and then Show writes the whole string into the line
 * edit and sets the cursor, so the line edit's own insertion never shifts a position. Other keys,
 * such as arrows and Home, pass to QLineEdit. Focus and mouse events raise the form's signals.
 */
#include "ui/maskedit.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace ui {

namespace {
constexpr int Positions = 4;
const QChar Blank = QLatin1Char(' ');

bool ExternalFocusChange(Qt::FocusReason Reason) {
    return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}
} // namespace

// Starts as four blanks, shown with the cursor before the first.
TMaskEdit::TMaskEdit(QWidget *Parent) : QLineEdit(Parent), FPositions(Positions, QLatin1Char(' ')) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    Show(0);
}

QString TMaskEdit::Text() const {
    int First = 0;
    // For example, positions " 19 " read as "19 ".
    while (First < FPositions.size() && FPositions[First] == Blank)
        ++First;
    return FPositions.mid(First);
}

void TMaskEdit::SetText(const QString &Text) {
    QString Digits;
    for (const QChar C : Text)
        Digits += C.isDigit() && C.unicode() < 128 ? C : Blank;
    FPositions = Digits.rightJustified(Positions, Blank);
    Show(0);
}

void TMaskEdit::SelectPositions(int Length) {
    // Never selects past the last position.
    setSelection(0, std::min<int>(Length, static_cast<int>(FPositions.size())));
}

void TMaskEdit::Show(int Cursor) {
    QLineEdit::setText(FPositions);
    setCursorPosition(Cursor);
}

void TMaskEdit::ClearRange(int From, int To) {
    for (int I = From; I < To && I < FPositions.size(); ++I)
        FPositions[I] = Blank;
}

void TMaskEdit::TypeDigit(QChar Digit) {
    int Cursor = cursorPosition();
    if (hasSelectedText()) {
        // A selection is blanked first, and the digit goes to its start.
        Cursor = selectionStart();
        ClearRange(Cursor, selectionEnd());
    }
    // Past the last position the digit is dropped.
    if (Cursor >= FPositions.size()) {
        Show(Cursor);
        return;
    }
    // Overwrites rather than inserts, so the later positions keep their places.
    FPositions[Cursor] = Digit;
    Show(Cursor + 1);
}

void TMaskEdit::Paste() {
    // Each digit is typed at the cursor in turn, so digits beyond the last position are dropped.
    for (const QChar C : QGuiApplication::clipboard()->text())
        if (C.isDigit() && C.unicode() < 128)
            TypeDigit(C);
}

void TMaskEdit::keyPressEvent(QKeyEvent *Event) {
    if (Event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (Event->matches(QKeySequence::Cut)) {
        copy();
        ClearRange(selectionStart(), selectionEnd());
        // Without a selection, selectionStart and selectionEnd are -1, so nothing is blanked and
        // the cursor goes to 0.
        Show(std::max(0, selectionStart()));
        return;
    }
    // Swallowed, so the line edit's own undo never changes the text apart from FPositions.
    if (Event->matches(QKeySequence::Undo) || Event->matches(QKeySequence::Redo))
        return;
    const int Cursor = cursorPosition();
    switch (Event->key()) {
    case Qt::Key_Backspace:
        if (hasSelectedText()) {
            const int Start = selectionStart();
            ClearRange(Start, selectionEnd());
            Show(Start);
        } else if (Cursor > 0) {
            // Only that position is blanked, and the later digits do not move left.
            FPositions[Cursor - 1] = Blank;
            Show(Cursor - 1);
        }
        return;
    case Qt::Key_Delete:
        if (hasSelectedText()) {
            const int Start = selectionStart();
            ClearRange(Start, selectionEnd());
            Show(Start);
        } else {
            // ClearRange ignores a cursor at the end, where no position is under it.
            ClearRange(Cursor, Cursor + 1);
            Show(Cursor);
        }
        return;
    default:
        break;
    }
    const QString Typed = Event->text();
    // Every printable character typed without Ctrl stops here. Only ASCII digits change anything,
    // so letters and spaces never reach QLineEdit.
    if (Typed.size() == 1 && Typed[0].isPrint() && !(Event->modifiers() & Qt::ControlModifier)) {
        if (Typed[0].isDigit() && Typed[0].unicode() < 128)
            TypeDigit(Typed[0]);
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent *Event) {
    // Composed input-method text is refused, so only key presses edit the positions.
    Event->ignore();
}

void TMaskEdit::focusInEvent(QFocusEvent *Event) {
    QLineEdit::focusInEvent(Event);
    // A change of active window or a popup raises neither Enter nor Exit.
    if (!ExternalFocusChange(Event->reason()))
        emit Enter();
}

void TMaskEdit::focusOutEvent(QFocusEvent *Event) {
    QLineEdit::focusOutEvent(Event);
    if (!ExternalFocusChange(Event->reason()))
        emit Exit();
}

void TMaskEdit::mousePressEvent(QMouseEvent *Event) {
    QLineEdit::mousePressEvent(Event);
    // Raised after the base handling, so the press has already moved the cursor.
    emit MouseDown(Event->button());
}

} // namespace ui
