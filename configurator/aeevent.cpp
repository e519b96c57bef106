// The add/edit anniversary dialog.
#include "configurator/aeevent.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <charconv>

#include "configurator/main.h"
#include "core/dateutil.h"
#include "core/pstrutil.h"
#include "ui/edit.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/maskedit.h"
#include "ui/msgdlg.h"
#include "ui/radiogroup.h"
#include "ui/showmodal.h"
#include "ui/spinedit.h"
#include "ui/text.h"

namespace tolbrane {

// Set by the constructor and cleared by the destructor, so it is null when no dialog exists.
TfrmAEEvent *frmAEEvent = nullptr;

namespace {

// The year field's four positions, all selected when the field is entered or left-clicked.
constexpr int YearLength = 4;

// A caption 73 wide at x 16, ending at 89 just before the fields at x 96.
QLabel *RightLabel(const QString &Text, int Top, QWidget *Parent) {
    auto *Label = new QLabel(Text, Parent);
    Label->setGeometry(16, Top, 73, 13);
    Label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return Label;
}

// The field's text as the mask shows it, which may hold blanks.
std::string YearText(const ui::TMaskEdit *Field) {
    return ui::ToBytes(Field->Text());
}

} // namespace

TfrmAEEvent::TfrmAEEvent(QWidget *Parent) : QDialog(Parent) {
    frmAEEvent = this;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(ui::FormFont());
    setFixedSize(393, 162);
    setModal(true);
    CreateControls();
}

TfrmAEEvent::~TfrmAEEvent() {
    frmAEEvent = nullptr;
}

void TfrmAEEvent::CreateControls() {
    GroupBox1 = new QGroupBox(QStringLiteral(" Anniversary Details "), this);
    GroupBox1->setGeometry(8, 0, 377, 121);
    Label1 = RightLabel(QStringLiteral("Day Number :"), 24, GroupBox1);
    Label2 = RightLabel(QStringLiteral("Anniversary :"), 56, GroupBox1);
    Label3 = RightLabel(QStringLiteral("First Year :"), 88, GroupBox1);
    spedDayNumber = new ui::TSpinEdit(GroupBox1);
    spedDayNumber->setGeometry(96, 24, 121, 22);
    // The day stays within 1 and the month's day count at all times.
    spedDayNumber->SetMinValue(1);
    spedDayNumber->SetHeldWhileTyping(true);
    // Lets eventFilter catch Esc on the day field before the spin edit sees it.
    spedDayNumber->installEventFilter(this);
    edtEventText = new ui::TEdit(GroupBox1);
    edtEventText->setGeometry(96, 52, 265, 21);
    edtEventText->SetMaxLength(55);
    mskEdYear = new ui::TMaskEdit(GroupBox1);
    mskEdYear->setGeometry(96, 84, 121, 21);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(216, 128, 81, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(304, 128, 81, 25);
    setTabOrder(spedDayNumber, edtEventText);
    setTabOrder(edtEventText, mskEdYear);
    setTabOrder(mskEdYear, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Each handler is wrapped by ui::Guarded.
    connect(edtEventText, &QLineEdit::textChanged, this,
            ui::Guarded(this, &TfrmAEEvent::edtEventTextChange));
    connect(mskEdYear, &ui::TMaskEdit::Enter, this,
            ui::Guarded(this, &TfrmAEEvent::mskEdYearEnter));
    connect(mskEdYear, &ui::TMaskEdit::Exit, this, ui::Guarded(this, &TfrmAEEvent::mskEdYearExit));
    connect(mskEdYear, &ui::TMaskEdit::MouseDown, this,
            ui::Guarded(this, &TfrmAEEvent::mskEdYearMouseDown));
    connect(btnOK, &QPushButton::clicked, this, ui::Guarded(this, &TfrmAEEvent::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmAEEvent::btnCancelClick));
}

int TfrmAEEvent::ShowModal() {
    return ui::ShowModal(*this);
}

int32_t TfrmAEEvent::EditedMonth() const {
    // Without a main window, January is taken, allowing 31 days.
    return frmMain ? frmMain->ShownMonth() : 1;
}

// TrimBoth leaves something exactly when a character is not a blank; asked without copying the
// text, which may be long.
void TfrmAEEvent::EnableControls() {
    const QString Text = edtEventText->Text();
    // A space-only text such as "  " disables OK; " a" enables it.
    btnOK->setEnabled(std::any_of(Text.cbegin(), Text.cend(), [](QChar Ch) { return Ch != u' '; }));
}

void TfrmAEEvent::FormShow() {
    // The day's bound is applied first. Only then is the saved year taken from what the field
    // shows, so an overflowing year at this showing is replaced by the previous showing's saved
    // year.
    mskEdYearExit();
    const std::string Year = YearText(mskEdYear);
    // A year that is not all digits is saved as empty, and that is what mskEdYearExit writes back.
    FSavedYear = Pstrutil::IsAllDigits(Year) ? Year : std::string();
}

void TfrmAEEvent::FormActivate() {
    EnableControls();
    // Each activation returns the focus to the day field.
    spedDayNumber->setFocus();
}

void TfrmAEEvent::edtEventTextChange() {
    EnableControls();
}

// A text without blanks at its ends stays as it is, not copied twice over for nothing.
void TfrmAEEvent::FormClose() {
    const QString Text = edtEventText->Text();
    if (Text.startsWith(u' ') || Text.endsWith(u' '))
        edtEventText->SetText(ui::FromBytes(Pstrutil::TrimBoth(ui::ToBytes(Text))));
}

void TfrmAEEvent::spedDayNumberKeyDown(int Key) {
    // Esc from the day field cancels the dialog, as the Cancel button does.
    if (Key == Qt::Key_Escape)
        btnCancelClick();
}

void TfrmAEEvent::btnCancelClick() {
    // Going through done makes FormClose trim the text on cancel too.
    done(ui::mrCancel);
}

void TfrmAEEvent::mskEdYearEnter() {
    mskEdYear->SelectPositions(YearLength);
}

void TfrmAEEvent::mskEdYearMouseDown(Qt::MouseButton Button) {
    if (Button == Qt::LeftButton)
        mskEdYear->SelectPositions(YearLength);
}

void TfrmAEEvent::mskEdYearExit() {
    const std::string Year = YearText(mskEdYear);
    const int32_t Month = EditedMonth();
    // A blank year uses 1996, a leap year, so February allows 29 days.
    if (Pstrutil::TrimBoth(Year).empty()) {
        spedDayNumber->SetMaxValue(Dateutil::DaysInMonth(Month, 1996));
        return;
    }
    int32_t Value = -1;
    // from_chars fails on an all-digit string beyond int32_t's range.
    if (Pstrutil::IsAllDigits(Year) &&
        std::from_chars(Year.data(), Year.data() + Year.size(), Value).ec != std::errc()) {
        // Too large for a year: back to the year the dialog was shown with.
        mskEdYear->SetText(ui::FromBytes(FSavedYear));
        return;
    }
    // February gives 28 days for 2023 and 29 for 2024.
    spedDayNumber->SetMaxValue(Dateutil::DaysInMonth(Month, Value));
}

void TfrmAEEvent::btnOKClick() {
    const std::string Year = YearText(mskEdYear);
    const char *Error = nullptr;
    if (!Pstrutil::TrimBoth(Year).empty()) {
        // uint64_t widens the range, and an overflow is also reported as a year beyond this one.
        uint64_t Value = 0;
        if (!Pstrutil::IsAllDigits(Year))
            Error = "Invalid, non-numeric year entered.";
        else if (std::from_chars(Year.data(), Year.data() + Year.size(), Value).ec != std::errc() ||
                 Value > Dateutil::CurrentYear())
            Error = "Year cannot be greater than this year.";
    }
    if (Error) {
        // Afterwards FormActivate re-enables OK from the text and puts the focus back on the day.
        ui::MessageDlg(QString::fromLatin1(Error), ui::TMsgDlgType::mtError, ui::mbOK);
        // What the dialog's activation does when the box hands the focus back.
        FormActivate();
        return;
    }
    // The year typed last may shorten the month (a common year after 29 February).
    mskEdYearExit();
    done(ui::mrOk);
}

// Every close path, OK, Cancel, Esc on the day field and reject, passes here, so the text is
// trimmed first.
void TfrmAEEvent::done(int Result) {
    FormClose();
    QDialog::done(Result);
}

void TfrmAEEvent::reject() {
    // Esc in the dialog and the close box come here and go through btnCancelClick, which ends with
    // mrCancel.
    ui::RunGuarded([this] { btnCancelClick(); });
}

bool TfrmAEEvent::event(QEvent *Event) {
    if (Event->type() == QEvent::WindowActivate) {
        // Coming back from another program is no activation of the form.
        if (!FLeftProgram)
            ui::RunGuarded([this] { FormActivate(); });
        FLeftProgram = false;
    } else if (Event->type() == QEvent::WindowDeactivate) {
        // Records whether the activation went to no window of this application.
        FLeftProgram = QApplication::activeWindow() == nullptr;
    }
    return QDialog::event(Event);
}

void TfrmAEEvent::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    // Only shows the program asks for, not ones from the window system. Clearing FLeftProgram lets
    // the first activation run FormActivate.
    if (!Event->spontaneous()) {
        FLeftProgram = false;
        ui::RunGuarded([this] { FormShow(); });
    }
}

bool TfrmAEEvent::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == spedDayNumber && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
        ui::RunGuarded([this] { spedDayNumberKeyDown(Qt::Key_Escape); });
        // Returning true keeps Esc from reaching the spin edit.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace tolbrane
