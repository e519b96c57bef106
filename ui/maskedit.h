// The year field: edit mask "!9999;0; ".
#pragma once

#include <QLineEdit>

namespace ui {

// Four positions that take digits only, a blank where no digit is, typed over from the first
// position. The text read is the positions with the blanks before the first digit removed
// (later blanks stay); a text set from code fills the positions from the right. A longer
// digit text set from code is held whole, one position per digit.
class TMaskEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget *Parent);

    QString Text() const;
    void SetText(const QString &Text);
    // Selects from the first position over Length positions.
    void SelectPositions(int Length);

signals:
    // The focus moved here from another control, or away to one.
    void Enter();
    void Exit();
    void MouseDown(Qt::MouseButton Button);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;

private:
    void Show(int Cursor);
    void ClearRange(int From, int To);
    void TypeDigit(QChar Digit);
    void Paste();

    QString FPositions;
};

} // namespace ui
