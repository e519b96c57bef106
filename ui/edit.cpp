#include "ui/edit.h"

#include "ui/text.h"

#include <QValidator>
#include <algorithm>

namespace ui {

// A change may not make the text longer than the limit, or than a longer text set from code,
// so that such a text can still be shortened. What is typed or pasted beyond it is cut off.
class TLengthValidator : public QValidator {
public:
    explicit TLengthValidator(TEdit *Edit) : QValidator(Edit), FEdit(Edit) {}

    // Pos is the cursor after the change: the inserted run ends there, and what follows it is
    // the old text's end.
    State validate(QString &Input, int &Pos) const override {
        const QString &Before = FEdit->FAccepted;
        const int Limit = std::max(FEdit->FMaxLength, CharacterCount(Before));
        const int Length = CharacterCount(Input);
        if (FEdit->FMaxLength <= 0 || Length <= Limit)
            return Acceptable;
        const int Tail = static_cast<int>(Input.size()) - Pos;
        int Start = 0;
        while (Start < Pos && Start < Before.size() - Tail && Input[Start] == Before[Start])
            ++Start;
        const QString Inserted = Input.mid(Start, Pos - Start);
        const QString Kept = FirstCharacters(Inserted, CharacterCount(Inserted) - (Length - Limit));
        if (Kept.isEmpty())
            return Invalid;
        Input = Input.left(Start) + Kept + Input.right(Tail);
        Pos = Start + static_cast<int>(Kept.size());
        return Acceptable;
    }

private:
    TEdit *FEdit;

    static QString FirstCharacters(const QString &Text, int Count) {
        int End = 0;
        for (int Taken = 0; Taken < Count && End < Text.size(); ++Taken)
            End += Text[End].isHighSurrogate() && End + 1 < Text.size() ? 2 : 1;
        return Text.left(End);
    }
};

TEdit::TEdit(QWidget *Parent) : QLineEdit(Parent) {
    setValidator(new TLengthValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &Text) { FAccepted = Text; });
}

void TEdit::SetMaxLength(int Length) {
    FMaxLength = Length;
}

void TEdit::SetText(const QString &Text) {
    const bool TooLong = Text.size() > maxLength();
    FTooLong = TooLong ? std::optional(Text) : std::nullopt;
    setReadOnly(TooLong);
    FAccepted = TooLong ? ShownStart(Text) : Text;
    setText(FAccepted);
    if (TooLong)
        setCursorPosition(0);
}

QString TEdit::Text() const {
    return FTooLong.value_or(text());
}

int CharacterCount(const QString &Text) {
    int Count = 0;
    for (int I = 0; I < Text.size(); ++I, ++Count)
        if (Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            ++I;
    return Count;
}

} // namespace ui
