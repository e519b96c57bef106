// A whole-number field with arrows, held within its bounds.
#pragma once

#include <QSpinBox>

namespace ui {

class TSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget *Parent);

    // The number in the field held within the bounds; a text that is not a whole number
    // reads as the lower bound.
    int Value() const;
    void SetValue(int Value);
    int MinValue() const { return minimum(); }
    int MaxValue() const { return maximum(); }
    // A bound moved past the value takes the value with it.
    void SetMinValue(int Value);
    void SetMaxValue(int Value);

protected:
    // Entered from the keyboard or from code, not by the mouse or by the window's coming back, the
    // whole number is selected, so typing replaces it.
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
};

} // namespace ui
