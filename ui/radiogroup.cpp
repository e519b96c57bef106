#include "ui/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace ui {

TRadioGroup::TRadioGroup(const QString &Caption, const QStringList &Items, QWidget *Parent)
    : QGroupBox(Caption, Parent), FGroup(new QButtonGroup(this)) {
    for (int I = 0; I < Items.size(); ++I) {
        auto *Button = new QRadioButton(Items[I], this);
        FGroup->addButton(Button, I);
        FButtons.push_back(Button);
    }
    if (!FButtons.empty()) {
        FButtons.front()->setChecked(true);
        TakeFocusAt(0);
    }
    connect(FGroup, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
        if (!Checked)
            return;
        TakeFocusAt(Id);
        emit Click();
    });
    ArrangeButtons();
}

int TRadioGroup::ItemIndex() const {
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int Index) {
    if (Index >= 0 && Index < Count() && Index != ItemIndex())
        FButtons[Index]->setChecked(true);
}

// The group is one stop of the tab order, at its selected item; the arrows move among the items.
void TRadioGroup::TakeFocusAt(int Index) {
    for (int I = 0; I < Count(); ++I)
        FButtons[I]->setFocusPolicy(I == Index ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(FButtons[Index]);
}

void TRadioGroup::resizeEvent(QResizeEvent *Event) {
    QGroupBox::resizeEvent(Event);
    ArrangeButtons();
}

// One column spread evenly over the room inside the frame, below the caption.
void TRadioGroup::ArrangeButtons() {
    if (FButtons.empty())
        return;
    const QRect Room = contentsRect();
    const int Rows = Count();
    const int RowHeight = Room.height() / Rows;
    const int Top = Room.top() + (Room.height() % Rows) / 2;
    for (int I = 0; I < Rows; ++I)
        FButtons[I]->setGeometry(Room.left() + 6, Top + I * RowHeight, Room.width() - 8, RowHeight);
}

} // namespace ui
