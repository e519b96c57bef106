#include "ui/spinedit.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace ui {

TSpinEdit::TSpinEdit(QWidget *Parent) : QSpinBox(Parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::Value() const {
    bool Ok = false;
    const int Typed = cleanText().toInt(&Ok);
    return Ok ? std::clamp(Typed, minimum(), maximum()) : minimum();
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
