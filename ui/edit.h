// A one-line text field whose length limit counts characters and binds typing only.
#pragma once

#include <QLineEdit>

namespace ui {

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget *Parent);

    // At most Length characters can be typed or pasted, a paste being cut to the room left; a
    // longer text set from code is held whole and can be shortened. 0: no limit.
    void SetMaxLength(int Length);
    int MaxLength() const { return FMaxLength; }
    // Sets the text from code, held whole whatever its length.
    void SetText(const QString &Text);

private:
    friend class TLengthValidator;
    int FMaxLength = 0;
    QString FAccepted;
};

// Characters of Text: code points, not UTF-16 units.
int CharacterCount(const QString &Text);

} // namespace ui
