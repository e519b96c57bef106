// A whole-number field with arrows, held within its bounds.
#pragma once

#include <QSpinBox>
#include <optional>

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
    // Typing is free by default: a number past a bound is taken while it is typed and brought
    // to the nearer bound when the field is left. Held, a keystroke that would leave the bounds
    // is refused.
    void SetHeldWhileTyping(bool Held) { FHeldWhileTyping = Held; }

protected:
    QValidator::State validate(QString &Input, int &Pos) const override;
    void fixup(QString &Input) const override;
    // Entered from the keyboard or from code, not by the mouse or by the window's coming back, the
    // whole number is selected, so typing replaces it.
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    bool FHeldWhileTyping = false;

    // Digits, after a minus sign or not.
    static bool IsWholeNumber(const QString &Text);
    // The nearer bound for a whole number past one; nothing for any other text.
    std::optional<int> Bounded(const QString &Text) const;
};

} // namespace ui
