// A one-line text field whose length limit counts characters and binds typing only.
#pragma once

#include <QLineEdit>
#include <optional>

namespace ui {

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget *Parent);

    // At most Length characters can be typed or pasted, a paste being cut to the room left; a
    // longer text set from code is held whole and can be shortened (but see SetText). 0: no
    // limit.
    void SetMaxLength(int Length);
    int MaxLength() const { return FMaxLength; }
    // Sets the text from code, held whole whatever its length. One longer than a line edit
    // holds (maxLength) shows only its start and cannot be changed: laid out whole, it would
    // cost seconds and tens of bytes per character.
    void SetText(const QString &Text);
    // The text held: the field's own, or the whole of one too long to show.
    QString Text() const;

private:
    friend class TLengthValidator;
    int FMaxLength = 0;
    QString FAccepted;
    std::optional<QString> FTooLong;
};

// Characters of Text: code points, not UTF-16 units.
int CharacterCount(const QString &Text);

} // namespace ui
