#include "ui/listbox.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace ui {

namespace {

class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    TFixedHeightDelegate(const int &Height, QObject *Parent)
        : QStyledItemDelegate(Parent), FHeight(Height) {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override {
        QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
        if (FHeight > 0)
            Size.setHeight(FHeight);
        return Size;
    }

private:
    const int &FHeight;
};

} // namespace

TListBox::TListBox(QWidget *Parent) : QListWidget(Parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TFixedHeightDelegate(FItemHeight, this));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!FSettingFromCode)
            emit Click();
    });
}

int TListBox::ItemIndex() const {
    const QList<QListWidgetItem *> Selected = selectedItems();
    return Selected.isEmpty() ? -1 : row(Selected.first());
}

void TListBox::SetItemIndex(int Index) {
    FSettingFromCode = true;
    if (Index >= 0 && Index < count()) {
        setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
    FSettingFromCode = false;
}

QString TListBox::Line(int Index) const {
    return item(Index)->text();
}

void TListBox::AddLine(const QString &Text) {
    FSettingFromCode = true;
    addItem(Text);
    FSettingFromCode = false;
}

void TListBox::ClearLines() {
    FSettingFromCode = true;
    clear();
    FSettingFromCode = false;
}

void TListBox::SetItemHeight(int Height) {
    FItemHeight = Height;
    doItemsLayout();
}

// A press below the rows leaves the selection as it is.
void TListBox::mousePressEvent(QMouseEvent *Event) {
    if (!indexAt(Event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        Event->accept();
        return;
    }
    QListWidget::mousePressEvent(Event);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent *Event) {
    if (indexAt(Event->position().toPoint()).isValid())
        QListWidget::mouseDoubleClickEvent(Event);
    emit DblClick();
}

} // namespace ui
