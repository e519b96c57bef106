/*
 * Builds the print dialog and keeps each font button and justification group enabled only while
 * its text box holds text that is not blank. On Preview or OK it copies into the shared ListReport
 * the header and footer texts, fonts and justifications, the list's name, a time stamp and the
 * last month with anniversaries, then previews or prints it. Both text boxes start with a marker
 * text, and FormShow clears the marker on a show that is not spontaneous. A later show therefore
 * keeps the texts typed before. The constructor registers the dialog in frmPrintEvents, and the
 * destructor clears that only while it still points here.
 */
#include "configurator/print.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <chrono>
#include <limits>

#include "configurator/listrpt.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "core/pstrutil.h"
#include "platform/files.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/radiogroup.h"
#include "ui/showmodal.h"
#include "ui/text.h"

namespace tolbrane {

TfrmPrintEvents *frmPrintEvents = nullptr;

namespace {

// Marker put in both text boxes by FormCreate; no user text is expected to equal it, so FormShow
// can tell an untouched box from a typed one.
const QString DefaultText = QStringLiteral("$$DEFAULT$$");

// The justification items in three columns side by side.
class TJustifyGroup : public ui::TRadioGroup {
public:
    explicit TJustifyGroup(QWidget *Parent)
        : ui::TRadioGroup(QString(),
                          {QStringLiteral("Left Justify"), QStringLiteral("Centre"),
                           QStringLiteral("Right Justify")},
                          Parent) {}

protected:
    void resizeEvent(QResizeEvent *Event) override {
        ui::TRadioGroup::resizeEvent(Event);
        // Example: a group 449 wide gives (449 - 10) / 3 = 146 per column, so the three buttons
        // start at 8, 154 and 300, each 144 wide; Top leaves half a font height above them.
        const int ColumnWidth = (width() - 10) / Count();
        const int Top = fontMetrics().height() / 2;
        for (int I = 0; I < Count(); ++I)
            Button(I)->setGeometry(8 + I * ColumnWidth, Top, ColumnWidth - 2, height() - Top - 4);
    }
};

report::TAlignment AlignmentOf(const ui::TRadioGroup &Justify) {
    // Index 1 is centre and 2 is right; any other index falls back to left justification.
    switch (Justify.ItemIndex()) {
    case 1:
        return report::TAlignment::Center;
    case 2:
        return report::TAlignment::Right;
    default:
        return report::TAlignment::Left;
    }
}

bool HasText(const QLineEdit &Edit) {
    // Blank means nothing left after trimming both ends: a text of only spaces disables its font
    // button and justification group.
    return !Pstrutil::TrimBoth(ui::ToBytes(Edit.text())).empty();
}

// "As of: " with the locale's short date and long time of now.
QString TimeStamp() {
    using namespace std::chrono;
    // Splits now into a date and a time of day: flooring to whole days gives the date, and the
    // rest is the time, e.g. 14:05:09 gives hours 14, minutes 5 and seconds 9.
    const TDateTime Now = Dateutil::Now();
    const local_days Day = floor<days>(Now);
    const year_month_day Date{Day};
    const hh_mm_ss Time{Now - Day};
    const QDateTime Stamp(QDate(static_cast<int>(Date.year()), static_cast<unsigned>(Date.month()),
                                static_cast<unsigned>(Date.day())),
                          QTime(static_cast<int>(Time.hours().count()),
                                static_cast<int>(Time.minutes().count()),
                                static_cast<int>(Time.seconds().count())));
    const QLocale Locale = QLocale::system();
    return QStringLiteral("As of: ") + Locale.toString(Stamp.date(), QLocale::ShortFormat) +
           QStringLiteral(" at ") + Locale.toString(Stamp, Locale.timeFormat(QLocale::LongFormat));
}

// Both font dialogs offer only scalable fonts, no larger than 16 points.
void SetUpFontDialog(report::TFontDialog &Dialog) {
    Dialog.ScalableOnly = true;
    Dialog.MaxFontSize = 16;
}

} // namespace

TfrmPrintEvents::TfrmPrintEvents(QWidget *Parent) : QDialog(Parent) {
    frmPrintEvents = this;
    // A dialog border: a title and a close box, neither minimise nor maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Print Anniversaries"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Fixed size, so the fixed geometry of every control below stays valid.
    setFixedSize(609, 178);
    ui::SetHelpContext(this, 37);
    SetUpFontDialog(fdlgHeaderFont);
    SetUpFontDialog(fdlgFooterFont);
    CreateControls();
    FormCreate();
}

TfrmPrintEvents::~TfrmPrintEvents() {
    if (frmPrintEvents == this)
        frmPrintEvents = nullptr;
}

void TfrmPrintEvents::CreateGroup(QGroupBox *&Group, const QString &Caption, int Top, int Height,
                                  QLabel *&Label, QLineEdit *&Edit, QPushButton *&FontButton,
                                  int FontTop, ui::TRadioGroup *&Justify) {
    Group = new QGroupBox(Caption, this);
    Group->setGeometry(8, Top, 505, Height);
    Label = new QLabel(QStringLiteral("Text :"), Group);
    Label->setGeometry(8, 24, 33, 13);
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit = new QLineEdit(Group);
    Edit->setGeometry(48, 20, 361, 21);
    // Raises the length limit above QLineEdit's default of 32767 characters, so a long header or
    // footer is not cut short.
    Edit->setMaxLength(std::numeric_limits<int>::max());
    Label->setBuddy(Edit);
    FontButton = new QPushButton(QStringLiteral("Font..."), Group);
    FontButton->setGeometry(416, FontTop, 81, 21);
    Justify = new TJustifyGroup(Group);
    Justify->setGeometry(48, 41, 449, 35);
    // The header and footer boxes both run edtHeaderChange, which refreshes both groups, so either
    // edit updates the right one.
    connect(Edit, &QLineEdit::textChanged, this,
            ui::Guarded(this, &TfrmPrintEvents::edtHeaderChange));
}

void TfrmPrintEvents::CreateControls() {
    CreateGroup(GroupBox3, QStringLiteral(" Page Header "), 1, 85, Label4, edtHeader, btnHeaderFont,
                19, HeaderJustify);
    CreateGroup(GroupBox2, QStringLiteral(" Page Footer "), 86, 84, Label5, edtFooter,
                btnFooterFont, 20, FooterJustify);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(520, 8, 81, 25);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(520, 40, 81, 25);
    btnPreview = new QPushButton(QStringLiteral("Preview..."), this);
    btnPreview->setGeometry(520, 88, 81, 25);
    // Preview is the default button: Enter previews, and printing needs a press of OK.
    btnPreview->setDefault(true);
    connect(btnHeaderFont, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmPrintEvents::btnHeaderFontClick));
    connect(btnFooterFont, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmPrintEvents::btnFooterFontClick));
    connect(btnOK, &QPushButton::clicked, this, ui::Guarded(this, &TfrmPrintEvents::btnOKClick));
    // Cancel closes without touching ListReport.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPreview, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmPrintEvents::btnPreviewClick));
}

int TfrmPrintEvents::ShowModal() {
    return ui::ShowModal(*this);
}

void TfrmPrintEvents::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    // A window restored from the task bar is not shown anew.
    if (!Event->spontaneous())
        ui::RunGuarded([this] { FormShow(); });
}

void TfrmPrintEvents::FormCreate() {
    edtHeader->setText(DefaultText);
    edtFooter->setText(DefaultText);
}

void TfrmPrintEvents::FormShow() {
    // Only a box that still holds the marker is emptied; typed text survives from one show to the
    // next.
    for (QLineEdit *Edit : {edtHeader, edtFooter})
        if (Edit->text() == DefaultText)
            Edit->clear();
    EnableControls();
}

void TfrmPrintEvents::EnableControls() {
    btnHeaderFont->setEnabled(HasText(*edtHeader));
    // Each justification group follows its font button's state, so both depend only on whether
    // that box holds text.
    HeaderJustify->setEnabled(btnHeaderFont->isEnabled());
    btnFooterFont->setEnabled(HasText(*edtFooter));
    FooterJustify->setEnabled(btnFooterFont->isEnabled());
}

void TfrmPrintEvents::edtHeaderChange() {
    EnableControls();
}

void TfrmPrintEvents::btnHeaderFontClick() {
    fdlgHeaderFont.Execute(this);
}

void TfrmPrintEvents::btnFooterFontClick() {
    fdlgFooterFont.Execute(this);
}

void TfrmPrintEvents::btnPreviewClick() {
    SetReportParameters();
    // Preview leaves the dialog open for more changes, whereas OK prints and then accepts.
    ListReport->QuickReport.Preview();
}

void TfrmPrintEvents::btnOKClick() {
    SetReportParameters();
    ListReport->QuickReport.Print();
    accept();
}

void TfrmPrintEvents::SetReportParameters() {
    TListReport &Report = *ListReport;
    // Every field of the report is set again on each run, so nothing carries over from the
    // previous preview or print.
    Report.QuickReport.Page.Orientation = QPageLayout::Portrait;
    Report.QRLSystemName.Caption = QStringLiteral("Tolbrane Anniversary Reminder");
    Report.QRLEventsList.Caption =
        ui::FromFileName(platform::ExtractFileName(EventsList->DisplayName()));
    // Only months 1 to 12 are looked at: a list without anniversaries gives 0.
    Report.FLastMonth = 12;
    // Counts down from December to the last month that has anniversaries: a list with entries only
    // in January and March stops at 3.
    while (Report.FLastMonth > 0 && !Report.MonthHasEvents(Report.FLastMonth))
        --Report.FLastMonth;
    Report.QRLHeader.Font = fdlgHeaderFont.Font;
    Report.QRLHeader.Caption = edtHeader->text();
    Report.QRLHeader.Alignment = AlignmentOf(*HeaderJustify);
    Report.QRLFooter.Font = fdlgFooterFont.Font;
    Report.QRLFooter.Caption = edtFooter->text();
    Report.QRLFooter.Alignment = AlignmentOf(*FooterJustify);
    Report.QRLTimeStamp.Caption = TimeStamp();
    // FCurMonth starts at 0 before the run.
    Report.FCurMonth = 0;
}

} // namespace tolbrane
