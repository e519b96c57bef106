#include "ui/listbox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

#include "ui/linepieces.h"

namespace ui {

namespace {

// Where a long line keeps its pieces.
constexpr int PiecesRole = Qt::UserRole + 1;

const TLinePieces *PiecesOf(const QVariant &Data) {
    return Data.isValid() ? static_cast<const TLinePieces *>(Data.constData()) : nullptr;
}

// Rows of a fixed height; a long line is measured and drawn by its pieces, so that only the
// part in view is laid out.
class TLineDelegate : public QStyledItemDelegate {
public:
    TLineDelegate(const int &Height, QObject *Parent)
        : QStyledItemDelegate(Parent), FHeight(Height) {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override {
        QSize Size;
        const QVariant Data = Index.data(PiecesRole);
        if (const TLinePieces *Pieces = PiecesOf(Data)) {
            QStyleOptionViewItem Opt = Option;
            initStyleOption(&Opt, Index);
            Opt.text.clear();
            Size = StyleOf(Opt)->sizeFromContents(QStyle::CT_ItemViewItem, &Opt, {}, Opt.widget);
            Size.rwidth() += Pieces->Width();
        } else {
            Size = QStyledItemDelegate::sizeHint(Option, Index);
        }
        if (FHeight > 0)
            Size.setHeight(FHeight);
        return Size;
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override {
        const QVariant Data = Index.data(PiecesRole);
        const TLinePieces *Pieces = PiecesOf(Data);
        if (Pieces == nullptr) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        QStyleOptionViewItem Opt = Option;
        initStyleOption(&Opt, Index);
        const QString Line = Opt.text;
        // The row's panel, selection and focus frame, as for any row; then the text in view.
        Opt.text.clear();
        StyleOf(Opt)->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Opt.widget);
        PaintPart(Painter, Opt, Line, *Pieces);
    }

private:
    const int &FHeight;

    static QStyle *StyleOf(const QStyleOptionViewItem &Opt) {
        return Opt.widget ? Opt.widget->style() : QApplication::style();
    }

    // The pieces of the line in view, where the whole line would have them, in the row's text
    // colour but on no panel of their own.
    static void PaintPart(QPainter *Painter, QStyleOptionViewItem Opt, const QString &Line,
                          const TLinePieces &Pieces) {
        const int RowLeft = Opt.rect.left();
        QRect View = Opt.rect;
        if (const auto *List = qobject_cast<const QAbstractItemView *>(Opt.widget))
            View = List->viewport()->rect();
        const auto [Part, Left] =
            Pieces.Covering(Line, View.left() - RowLeft, View.right() - RowLeft);
        Opt.text = Part.toString();
        // The part goes to the whole pixel before its place and the painter takes it the rest of
        // the way, so that its letters stand exactly where the whole line's would.
        const int WholeLeft = static_cast<int>(std::floor(Left));
        Opt.rect.setLeft(RowLeft + WholeLeft);
        Opt.textElideMode = Qt::ElideNone;
        Opt.state &= ~QStyle::State_HasFocus;
        Opt.backgroundBrush = Qt::NoBrush;
        Opt.palette.setBrush(QPalette::Highlight, Qt::transparent);
        Painter->save();
        Painter->translate(Left - WholeLeft, 0);
        StyleOf(Opt)->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Opt.widget);
        Painter->restore();
    }
};

} // namespace

TListBox::TListBox(QWidget *Parent) : QListWidget(Parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TLineDelegate(FItemHeight, this));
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
    auto *Item = new QListWidgetItem(Text);
    if (TLinePieces::IsLong(Text))
        Item->setData(PiecesRole, QVariant::fromValue(TLinePieces(Text, fontMetrics())));
    addItem(Item);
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
