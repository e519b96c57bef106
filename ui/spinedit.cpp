#include "ui/spinedit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

namespace ui {

namespace {

constexpr QLatin1Char Minus('-');

} // namespace

TSpinEdit::TSpinEdit(QWidget *Parent) : QSpinBox(Parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::Value() const {
    return Bounded(cleanText()).value_or(minimum());
}

void TSpinEdit::SetValue(int Value) {
    setValue(std::clamp(Value, minimum(), maximum()));
}

void TSpinEdit::SetMinValue(int Value) {
    setMinimum(Value);
}

void TSpinEdit::SetMaxValue(int Value) {
    const int Held = std::min(this->Value(), Value);
    setMaximum(Value);
    setValue(Held);
}

bool TSpinEdit::IsWholeNumber(const QString &Text) {
    const qsizetype SignLength = Text.startsWith(Minus) ? 1 : 0;
    return Text.size() > SignLength &&
           std::all_of(Text.begin() + SignLength, Text.end(),
                       [](QChar Ch) { return Ch >= QLatin1Char('0') && Ch <= QLatin1Char('9'); });
}

std::optional<int> TSpinEdit::Bounded(const QString &Text) const {
    bool Ok = false;
    const qlonglong Typed = Text.toLongLong(&Ok);
    if (Ok)
        return static_cast<int>(std::clamp<qlonglong>(Typed, minimum(), maximum()));
    // Too many digits for any integer: past the bound on its side all the same.
    if (IsWholeNumber(Text))
        return Text.startsWith(Minus) ? minimum() : maximum();
    return std::nullopt;
}

QValidator::State TSpinEdit::validate(QString &Input, int &Pos) const {
    const QValidator::State State = QSpinBox::validate(Input, Pos);
    if (State != QValidator::Invalid || FHeldWhileTyping)
        return State;
    // A sign is taken whatever the lower bound: "-5" reads as the bound, not as 5.
    return IsWholeNumber(Input) || Input == Minus ? QValidator::Intermediate : QValidator::Invalid;
}

// What Enter and the arrows go on from when the text lies past a bound.
void TSpinEdit::fixup(QString &Input) const {
    if (const std::optional<int> Near = Bounded(Input))
        Input = textFromValue(*Near);
}

void TSpinEdit::focusInEvent(QFocusEvent *Event) {
    QSpinBox::focusInEvent(Event);
    switch (Event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
    }
}

void TSpinEdit::focusOutEvent(QFocusEvent *Event) {
    setValue(Value());
    QSpinBox::focusOutEvent(Event);
}

} // namespace ui
