// A captioned group of radio buttons with one selected item, in one column.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace ui {

class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString &Caption, const QStringList &Items, QWidget *Parent);

    int ItemIndex() const;
    // A different index raises Click, as a user's choice does; the current one raises nothing.
    void SetItemIndex(int Index);
    int Count() const { return static_cast<int>(FButtons.size()); }
    QRadioButton *Button(int Index) const { return FButtons.at(Index); }

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void ArrangeButtons();
    void TakeFocusAt(int Index);

    QButtonGroup *FGroup;
    std::vector<QRadioButton *> FButtons;
};

} // namespace ui
