// A single-selection list of text rows, index -1 meaning no row.
#pragma once

#include <QListWidget>

namespace ui {

class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget *Parent);

    int ItemIndex() const;
    // Raises no Click.
    void SetItemIndex(int Index);
    int Count() const { return count(); }
    QString Line(int Index) const;
    // A long line is measured here, in the list's font, so that painting lays out only the part
    // in view.
    void AddLine(const QString &Text);
    void ClearLines();
    void SetItemHeight(int Height);

signals:
    // The user changed the selection with the mouse or the keyboard.
    void Click();
    // Any double click inside the list, on a row or not.
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    bool FSettingFromCode = false;
    int FItemHeight = 0;
};

} // namespace ui
