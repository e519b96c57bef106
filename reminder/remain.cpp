#include "reminder/remain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <string>

#include "core/dateutil.h"
#include "core/evntlist.h"
#include "core/pstrutil.h"
#include "core/settingskeys.h"
#include "platform/files.h"
#include "platform/program.h"
#include "reminder/cmdline.h"
#include "reminder/nearestday.h"
#include "reminder/startup.h"
#include "ui/help.h"
#include "ui/linepieces.h"
#include "ui/text.h"

namespace kisworth {

using namespace std::chrono;

namespace {

const QString DaysSentence = QStringLiteral("There are          days to your next anniversary");
constexpr int PanelHeight = 41;
constexpr int LineHeight = 16;
constexpr int DaysToGoWidth = 45;

// Frac × Avail taken exactly, then rounded to the nearest integer, an exact half to even.
// Frac is a share of two 32-bit counts: 0, or between 2^-32 and 1, so 53 + 32 bits suffice.
int32_t RoundedShare(double Frac, int32_t Avail) {
    int Exponent = 0;
    const auto Mantissa = static_cast<int64_t>(std::ldexp(std::frexp(Frac, &Exponent), 53));
    const __int128 Scaled = static_cast<__int128>(Mantissa) * Avail;
    const int Shift = 53 - Exponent; // Frac × Avail = Scaled / 2^Shift
    __int128 Whole = Scaled >> Shift;
    const __int128 Rest = Scaled - (Whole << Shift);
    const __int128 Half = static_cast<__int128>(1) << (Shift - 1);
    if (Rest > Half || (Rest == Half && (Whole & 1) != 0))
        ++Whole;
    return static_cast<int32_t>(Whole);
}

QFont PixelFont(const QString &Family, int Pixels, QFont::StyleHint Hint) {
    QFont Font(Family);
    Font.setStyleHint(Hint);
    Font.setPixelSize(Pixels);
    return Font;
}

QIcon ReminderIcon() {
    QPixmap Page(32, 32);
    Page.fill(Qt::transparent);
    QPainter Paint(&Page);
    Paint.setPen(Qt::black);
    Paint.setBrush(Qt::white);
    Paint.drawRect(3, 3, 25, 26);
    Paint.fillRect(4, 4, 24, 8, Qt::red);
    Paint.setFont(PixelFont("Liberation Sans", 14, QFont::SansSerif));
    Paint.drawText(QRect(4, 12, 24, 17), Qt::AlignCenter, "*");
    return QIcon(Page);
}

TDateTime Today() {
    return floor<days>(Dateutil::Now());
}

class TEventLineDelegate : public QStyledItemDelegate {
public:
    TEventLineDelegate(const TfrmMain *Form, QObject *Parent)
        : QStyledItemDelegate(Parent), Form(Form) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override {
        Form->lstEventsDrawItem(Painter, Index.row(), Option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override {
        return {Option.rect.width(), LineHeight};
    }

private:
    const TfrmMain *Form;
};

} // namespace

TfrmMain::TfrmMain(QWidget *Parent)
    : QWidget(Parent), pnlSummary(new QFrame(this)), tmrTimer(new QTimer(this)),
      lstEvents(new QListWidget(this)), Panel1(new QFrame(this)), lblDaysToGo(new QLabel(Panel1)),
      Label3(new QLabel(Panel1)), btnOK(new QPushButton("OK", pnlSummary)) {
    setObjectName("frmMain");
    setWindowTitle("Forthcoming Anniversaries");
    setWindowIcon(ReminderIcon());
    setFont(PixelFont("MS Sans Serif", 11, QFont::SansSerif));
    resize(558, 203 + 2 * PanelHeight);

    lstEvents->setFont([] {
        QFont Font = PixelFont("Courier New", 12, QFont::Monospace);
        Font.setBold(true);
        return Font;
    }());
    lstEvents->setItemDelegate(new TEventLineDelegate(this, lstEvents));
    lstEvents->setUniformItemSizes(true);
    lstEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette ListColours = lstEvents->palette();
    ListColours.setColor(QPalette::Base, Qt::white);
    ListColours.setColor(QPalette::Text, Qt::black);
    lstEvents->setPalette(ListColours);

    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    pnlSummary->setFrameStyle(QFrame::NoFrame);

    QFont SentenceFont = PixelFont("MS Sans Serif", 16, QFont::SansSerif);
    SentenceFont.setBold(true);
    Label3->setFont(SentenceFont);
    Label3->setText(DaysSentence);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setGeometry(0, 9, 553, 24);

    QFont DaysFont = PixelFont("MS Sans Serif", 19, QFont::SansSerif);
    DaysFont.setBold(true);
    DaysFont.setItalic(true);
    lblDaysToGo->setFont(DaysFont);
    lblDaysToGo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblDaysToGo->setAutoFillBackground(true);
    QPalette DaysColours = lblDaysToGo->palette();
    DaysColours.setColor(QPalette::Window, DaysColours.color(QPalette::Button));
    DaysColours.setColor(QPalette::WindowText, Qt::red);
    lblDaysToGo->setPalette(DaysColours);
    // Same baseline as the sentence, so the number reads as its word.
    const int BaselineShift = QFontMetrics(SentenceFont).ascent() - QFontMetrics(DaysFont).ascent();
    lblDaysToGo->setGeometry(175, 9 + BaselineShift, DaysToGoWidth, 24);
    lblDaysToGo->raise();

    btnOK->setGeometry(240, 8, 81, 25);
    btnOK->setAutoDefault(true);
    setTabOrder(btnOK, lstEvents);
    btnOK->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &TfrmMain::btnOKClick);
    // The user set the seconds; a coarse timer may end them up to a twentieth early.
    tmrTimer->setTimerType(Qt::PreciseTimer);
    connect(tmrTimer, &QTimer::timeout, this, &TfrmMain::tmrTimerTimer);
}

void TfrmMain::SplitCounts(int32_t &Prior, int32_t &Next, int32_t Avail) {
    double FracPrior = 0.5;
    double FracNext = 0.5;
    if (Prior < Next) {
        FracPrior = static_cast<double>(Prior) / (static_cast<double>(Prior) + Next);
        FracNext = 1 - FracPrior;
    } else if (Next < Prior) {
        FracNext = static_cast<double>(Next) / (static_cast<double>(Prior) + Next);
        FracPrior = 1 - FracNext;
    }
    Prior = RoundedShare(FracPrior, Avail);
    Next = RoundedShare(FracNext, Avail);
}

// Only the start of the line that fits is laid out: a text far longer than the line costs no
// more than a full line.
void TfrmMain::lstEventsDrawItem(QPainter *Canvas, int Index, const QRect &Rect) const {
    const QString Line = lstEvents->item(Index)->text();
    Canvas->save();
    Canvas->fillRect(Rect, Qt::white);
    Canvas->setPen(Line.startsWith('*') ? Qt::red : Qt::black);
    Canvas->setFont(lstEvents->font());
    const QRect TextRect(Rect.left() + 2, Rect.top(), Rect.width() - 2, Rect.height());
    const QStringView Shown = ui::VisibleStart(Line, Canvas->fontMetrics(), TextRect.width());
    Canvas->drawText(TextRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Shown.toString());
    Canvas->restore();
}

bool TfrmMain::event(QEvent *Event) {
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(Event);
}

void TfrmMain::showEvent(QShowEvent *Event) {
    if (!Event->spontaneous()) {
        const QRect Screen = screen()->availableGeometry();
        move(Screen.center() - QPoint(width() / 2, height() / 2));
        FormShow();
    }
    QWidget::showEvent(Event);
}

void TfrmMain::resizeEvent(QResizeEvent *Event) {
    QWidget::resizeEvent(Event);
    FormResize();
}

void TfrmMain::closeEvent(QCloseEvent *Event) {
    tmrTimer->stop();
    Event->accept();
    emit Closed();
}

// Every step goes through the list's cursor, whose month is the current anniversary's, so no
// anniversary is looked up by position or searched for in the months.
void TfrmMain::FormShow() {
    const TDateTime Now = Today();
    TEventItem *Current = FindNextOn(*EventsList, Now);
    if (Current == nullptr) {
        Label3->setText("There are no events to show");
        lblDaysToGo->hide();
        return;
    }
    TEventItem *const F = Current;
    const int32_t FMonth = EventsList->CurMonth;
    const local_days Target = NextOccurrence(FMonth, *F, Now);
    // Counted by date, so an anniversary moved onto F's date (29 February in a common year)
    // is not also offered as an earlier or later one.
    int32_t Same = 0;
    for (const TListNode *X = EventsList->Months[FMonth]->Head; X != nullptr; X = X->Next)
        Same += NextOccurrence(FMonth, *static_cast<const TEventItem *>(X), Now) == Target ? 1 : 0;

    constexpr auto Reader = Settingskeys::TReader::Kisworth;
    int32_t Prior =
        std::max(Settingskeys::Read(*SettingsFile, Settingskeys::PriorEvents, Reader), 0);
    int32_t Next = std::max(Settingskeys::Read(*SettingsFile, Settingskeys::NextEvents, Reader), 0);
    const int32_t Avail = EventsList->EventCount() - Same;
    if (Avail < int64_t{Prior} + Next)
        SplitCounts(Prior, Next, Avail);

    const TEventItem *First = nullptr;
    if (Prior > 0) {
        for (int32_t I = 0; I < Prior; ++I)
            Current = EventsList->PrevEvent();
        First = Current;
    }
    for (int32_t I = 0; I < Prior; ++I) {
        AddEventLine(Current, lkEarlier);
        Current = EventsList->NextEvent();
    }
    while (NextOccurrence(EventsList->CurMonth, *Current, Now) == Target && !Current->Shown) {
        AddEventLine(Current, lkNext);
        Current = EventsList->NextEvent();
    }
    for (int32_t I = 0; I < Next; ++I)
        if (Current != First) {
            AddEventLine(Current, lkLater);
            Current = EventsList->NextEvent();
        }
    lblDaysToGo->setText(QString::number(Dateutil::DaysBetween(TDateTime{Target}, Now)));
}

// Item is the cursor's anniversary, of the cursor's month. The line is put together in its
// one UTF-16 copy: a long text is copied once.
void TfrmMain::AddEventLine(TEventItem *Item, uint8_t Kind) {
    const int32_t Month = EventsList->CurMonth;
    std::string MonthName;
    Dateutil::MonthName(static_cast<uint8_t>(Month), MonthName);
    std::string Start = Kind == lkNext ? "* " : "  ";
    Start += Pstrutil::PadLeft(std::to_string(Item->DayNumber), 2) + " " +
             Pstrutil::PadRight(MonthName, 9) + " - ";
    std::string Age;
    if (Item->OrigYear >= 0) {
        const TDateTime Now = Today();
        const int32_t Year = Kind == lkEarlier
                                 ? TEventsList::PrevYearFor(Month, Item->DayNumber, Now)
                                 : NextYearOf(Month, *Item, Now);
        Age = " (" + std::to_string(Year - Item->OrigYear) + ")";
    }
    lstEvents->addItem(ui::FromBytes({Start, Item->EventText, Age}));
    Item->Shown = true;
}

void TfrmMain::FormActivate() {
    if (!IsForceSwitch(CommandLine()) && FCloseInterval > 0)
        StartTimer(FCloseInterval);
    FActivating = true;
    const std::string Folder = platform::ExtractFilePath(platform::ProgramPath());
    ui::SetHelpFile(Folder + "TOLBRANE.HLP");
}

void TfrmMain::FormResize() {
    constexpr QSize Smallest(350, 250);
    const QSize Outer = frameGeometry().size();
    if (Outer.width() < Smallest.width() || Outer.height() < Smallest.height())
        resize(size() + Outer.expandedTo(Smallest) - Outer);

    const int Width = width();
    const int Bottom = height();
    lstEvents->setGeometry(0, 0, Width, Bottom - 2 * PanelHeight);
    Panel1->setGeometry(0, Bottom - 2 * PanelHeight, Width, PanelHeight);
    pnlSummary->setGeometry(0, Bottom - PanelHeight, Width, PanelHeight);
    Label3->resize(Panel1->width(), Label3->height());
    PlaceDaysToGo();
    btnOK->move(Panel1->width() / 2 - btnOK->width() / 2, btnOK->y());

    if (!FActivating && tmrTimer->isActive())
        tmrTimer->stop();
    FActivating = false;
}

// The number covers the gap of blanks in the centred sentence, a blank from either word.
void TfrmMain::PlaceDaysToGo() {
    const QFontMetrics Metrics(Label3->font());
    const int TextLeft =
        Label3->x() + (Label3->width() - Metrics.horizontalAdvance(DaysSentence)) / 2;
    const int Blank = Metrics.horizontalAdvance(' ');
    const int GapStart = TextLeft + Metrics.horizontalAdvance("There are") + Blank;
    const int GapEnd = TextLeft + Metrics.horizontalAdvance("There are          ") - Blank;
    const int Left = std::max(GapStart, GapEnd - DaysToGoWidth);
    lblDaysToGo->setGeometry(Left, lblDaysToGo->y(), GapEnd - Left, lblDaysToGo->height());
}

void TfrmMain::StartTimer(int32_t Interval) {
    if (!tmrTimer->isActive())
        tmrTimer->start(Interval);
    else if (tmrTimer->interval() != Interval)
        tmrTimer->setInterval(Interval);
}

void TfrmMain::tmrTimerTimer() {
    tmrTimer->stop();
    btnOKClick();
}

void TfrmMain::btnOKClick() {
    tmrTimer->stop();
    close();
}

} // namespace kisworth
