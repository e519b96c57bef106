#include "ui/edit.h"

#include <QValidator>

namespace ui {

// Refuses a change that makes the text longer than the limit, so a longer text set from code
// can still be shortened.
class TLengthValidator : public QValidator {
public:
    explicit TLengthValidator(TEdit *Edit) : QValidator(Edit), FEdit(Edit) {}

    State validate(QString &Input, int &) const override {
        const int Length = CharacterCount(Input);
        if (FEdit->FMaxLength <= 0 || Length <= FEdit->FMaxLength ||
            Length <= CharacterCount(FEdit->FAccepted))
            return Acceptable;
        return Invalid;
    }

private:
    TEdit *FEdit;
};

TEdit::TEdit(QWidget *Parent) : QLineEdit(Parent) {
    setValidator(new TLengthValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &Text) { FAccepted = Text; });
}

void TEdit::SetMaxLength(int Length) {
    FMaxLength = Length;
}

void TEdit::SetText(const QString &Text) {
    FAccepted = Text;
    setText(Text);
}

int CharacterCount(const QString &Text) {
    int Count = 0;
    for (int I = 0; I < Text.size(); ++I, ++Count)
        if (Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            ++I;
    return Count;
}

} // namespace ui
