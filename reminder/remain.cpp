/*
 * Builds the reminder window: a list of anniversary lines above two bottom panels, one holding the
 * days sentence and number, the other the OK button. Qt's show, activation, resize and close
 * events each run a form method. A program-requested show reads the counts from the settings, has
 * ChooseForthcoming pick the lines and fills the list. Activation starts a countdown that closes
 * the window, a later resize stops it, and the timer and OK both end in close, which emits Closed.
 */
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
#include <string>

#include "core/dateutil.h"
#include "core/evntlist.h"
#include "core/pstrutil.h"
#include "core/settingskeys.h"
#include "core/utils.h"
#include "reminder/cmdline.h"
#include "reminder/forthcoming.h"
#include "reminder/startup.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/linepieces.h"
#include "ui/text.h"

namespace kisworth {

using namespace std::chrono;

namespace {

// The ten blanks are the gap the days label covers. PlaceDaysToGo measures "There are" with and
// without them, so those strings must change along with this one.
const QString DaysSentence = QStringLiteral("There are          days to your next anniversary");
constexpr int PanelHeight = 41;
constexpr int LineHeight = 16;
// The widest the days label gets; a narrower gap narrows it.
constexpr int DaysToGoWidth = 45;

// Sizes are in pixels to match the widgets' fixed pixel geometry; the style hint picks a similar
// font when the family is missing.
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

// Paints each row through the form's lstEventsDrawItem and fixes every row at LineHeight pixels.
class TEventLineDelegate : public QStyledItemDelegate {
public:
    TEventLineDelegate(const TfrmMain *Form, QObject *Parent)
        : QStyledItemDelegate(Parent), Form(Form) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override {
        ui::RunGuarded([&] { Form->lstEventsDrawItem(Painter, Index.row(), Option.rect); });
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
    // The list's 203 pixels plus both panels; FormResize lays out the children from the final
    // size.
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
    // Raised above Label3, whose sentence it overlaps.
    lblDaysToGo->raise();

    btnOK->setGeometry(240, 8, 81, 25);
    // With autoDefault and the initial focus, Enter closes the window.
    btnOK->setAutoDefault(true);
    setTabOrder(btnOK, lstEvents);
    btnOK->setFocus();

    connect(btnOK, &QPushButton::clicked, this, ui::Guarded(this, &TfrmMain::btnOKClick));
    // The user set the seconds; a coarse timer may end them up to a twentieth early.
    tmrTimer->setTimerType(Qt::PreciseTimer);
    connect(tmrTimer, &QTimer::timeout, this, ui::Guarded(this, &TfrmMain::tmrTimerTimer));
}

// Only the start of the line that fits is laid out: a text far longer than the line costs no
// more than a full line.
void TfrmMain::lstEventsDrawItem(QPainter *Canvas, int Index, const QRect &Rect) const {
    const QString Line = lstEvents->item(Index)->text();
    Canvas->save();
    Canvas->fillRect(Rect, Qt::white);
    // The "* " marker that AddEventLine puts on next-anniversary lines selects red.
    Canvas->setPen(Line.startsWith('*') ? Qt::red : Qt::black);
    Canvas->setFont(lstEvents->font());
    const QRect TextRect(Rect.left() + 2, Rect.top(), Rect.width() - 2, Rect.height());
    const QStringView Shown = ui::VisibleStart(Line, Canvas->fontMetrics(), TextRect.width());
    Canvas->drawText(TextRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Shown.toString());
    Canvas->restore();
}

bool TfrmMain::event(QEvent *Event) {
    if (Event->type() == QEvent::WindowActivate)
        ui::RunGuarded([this] { FormActivate(); });
    return QWidget::event(Event);
}

void TfrmMain::showEvent(QShowEvent *Event) {
    // Spontaneous show events come from the window system, for example on a restore. Only a show
    // the program requests centres the window and fills the list.
    if (!Event->spontaneous()) {
        const QRect Screen = screen()->availableGeometry();
        move(Screen.center() - QPoint(width() / 2, height() / 2));
        ui::RunGuarded([this] { FormShow(); });
    }
    QWidget::showEvent(Event);
}

void TfrmMain::resizeEvent(QResizeEvent *Event) {
    QWidget::resizeEvent(Event);
    ui::RunGuarded([this] { FormResize(); });
}

void TfrmMain::closeEvent(QCloseEvent *Event) {
    // Stopped here as well, so a window closed other than by OK leaves no pending timeout.
    tmrTimer->stop();
    Event->accept();
    emit Closed();
}

// The window only shows what was chosen: the lines, then the days to the next anniversary.
void TfrmMain::FormShow() {
    constexpr auto Reader = Settingskeys::TReader::Kisworth;
    // Negative counts mean none; ChooseForthcoming clamps them.
    const int32_t Prior = Settingskeys::Read(*SettingsFile, Settingskeys::PriorEvents, Reader);
    const int32_t Next = Settingskeys::Read(*SettingsFile, Settingskeys::NextEvents, Reader);
    const TForthcoming Chosen = ChooseForthcoming(*EventsList, Today(), Prior, Next);
    // No DaysToGo means the list had no anniversaries: the sentence is replaced, the number hidden
    // and the list left empty.
    if (!Chosen.DaysToGo) {
        Label3->setText("There are no events to show");
        lblDaysToGo->hide();
        return;
    }
    for (const TForthcomingLine &Line : Chosen.Lines)
        AddEventLine(Line);
    lblDaysToGo->setText(QString::number(*Chosen.DaysToGo));
}

// Put together in its one UTF-16 copy: a long text is copied once.
void TfrmMain::AddEventLine(const TForthcomingLine &Line) {
    std::string MonthName;
    Dateutil::MonthName(static_cast<uint8_t>(Line.Month), MonthName);
    // A next-anniversary line starts "* " and others start with two blanks. Then come the day
    // through PadLeft to 2, a blank, the month name through PadRight to 9, " - ", the text and,
    // only with a first year, for example " (40)".
    std::string Start = Line.Kind == lkNext ? "* " : "  ";
    Start += Pstrutil::PadLeft(std::to_string(Line.Item->DayNumber), 2) + " " +
             Pstrutil::PadRight(MonthName, 9) + " - ";
    const std::string Age = Line.Age ? " (" + std::to_string(*Line.Age) + ")" : std::string();
    lstEvents->addItem(ui::FromBytes({Start, Line.Item->EventText, Age}));
}

void TfrmMain::FormActivate() {
    // The countdown runs only when the interval is positive and the command line is not exactly
    // the force switch.
    if (!IsForceSwitch(CommandLine()) && FCloseInterval > 0)
        StartTimer(FCloseInterval);
    // The first FormResize after an activation leaves the countdown running; any later one stops
    // it.
    FActivating = true;
    ui::UseHelpFile(Utils::ReminderHelpFileName());
}

void TfrmMain::FormResize() {
    // The minimum applies to the outer frame. An outer 300 by 400 grows to 350 by 400, so the
    // client area widens by 50.
    constexpr QSize Smallest(350, 250);
    const QSize Outer = frameGeometry().size();
    if (Outer.width() < Smallest.width() || Outer.height() < Smallest.height())
        resize(size() + Outer.expandedTo(Smallest) - Outer);

    const int Width = width();
    const int Bottom = height();
    // Both panels sit at the bottom with pnlSummary lowest, and the list fills the height above
    // them.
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
    // With a 4-pixel blank, "There are" 60 pixels wide and 100 with its blanks, the gap runs from
    // TextLeft + 64 to TextLeft + 96. Left is then TextLeft + 64, making the label 32 wide. A gap
    // wider than DaysToGoWidth keeps the label 45 wide against the gap's right end.
    const int Left = std::max(GapStart, GapEnd - DaysToGoWidth);
    lblDaysToGo->setGeometry(Left, lblDaysToGo->y(), GapEnd - Left, lblDaysToGo->height());
}

void TfrmMain::StartTimer(int32_t Interval) {
    // Started only when idle, so a repeated activation keeps the countdown already running instead
    // of restarting it.
    if (!tmrTimer->isActive())
        tmrTimer->start(Interval);
    else if (tmrTimer->interval() != Interval)
        tmrTimer->setInterval(Interval);
}

void TfrmMain::tmrTimerTimer() {
    // Stopped first so the timer fires at most once; then it closes just as OK does.
    tmrTimer->stop();
    btnOKClick();
}

void TfrmMain::btnOKClick() {
    // close() sends closeEvent, which stops the timer again and emits Closed.
    tmrTimer->stop();
    close();
}

} // namespace kisworth
