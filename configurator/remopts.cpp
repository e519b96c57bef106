/*
 * Builds the reminder options dialog and loads its choices from the settings file each time it is
 * shown. On OK it writes them back and sets or removes the startup value in the machine's Run key.
 * The check box at the top rules the rest: EnableControls runs on every toggle of the box or of a
 * radio button. It enables the file controls, the radio buttons and the counts only while the box
 * is checked, and each spin box only while its own radio button is selected. With the box checked,
 * OK first requires a list file name that exists. Settings are written before accept, and the
 * registry value after it.
 */
#include "configurator/remopts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/evntlist.h"
#include "core/settingskeys.h"
#include "core/utils.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/program.h"
#include "platform/registry.h"
#include "ui/edit.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/msgdlg.h"
#include "ui/showmodal.h"
#include "ui/spinedit.h"
#include "ui/text.h"

namespace tolbrane {

TfrmReminderOptions *frmReminderOptions = nullptr;

namespace {

namespace Keys = Settingskeys;
constexpr Keys::TReader Reader = Keys::TReader::Tolbrane;
constexpr const char *RunValue = "Tolbrane Event Reminder";

// A caption wider than its place grows to the left: its right edge stays by its field.
QLabel *RightLabel(const QString &Caption, QWidget *Parent, int Left, int Top, int Width) {
    // Example: Width 49 and a caption needing 60 give Wider 11, so the label spans from Left - 11
    // to the same right edge, Left + 49.
    auto *Label = new QLabel(Caption, Parent);
    const int Wider = std::max(0, Label->sizeHint().width() - Width);
    Label->setGeometry(Left - Wider, Top, Width + Wider, 13);
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Label;
}

// The two buttons of a group are one stop of the tab order, at the selected one; the arrows
// move between them.
QRadioButton *Radio(const QString &Caption, QWidget *Parent, int Top, int Width) {
    auto *Button = new QRadioButton(Caption, Parent);
    Button->setGeometry(24, Top, Width, 17);
    // Both buttons of a pair start as click-only; the toggled handler gives the checked one the
    // tab stop. FormShow checks one button of each pair in either branch.
    Button->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(Button, &QRadioButton::toggled, Button, [Button](bool Checked) {
        Button->setFocusPolicy(Checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    return Button;
}

ui::TSpinEdit *Spin(QWidget *Parent, int Left, int Top, int Min, int Max) {
    auto *Field = new ui::TSpinEdit(Parent);
    Field->setGeometry(Left, Top, 73, 22);
    Field->SetMinValue(Min);
    Field->SetMaxValue(Max);
    // Each field starts at its minimum until FormShow loads stored values.
    Field->SetValue(Min);
    return Field;
}

QGroupBox *Group(const QString &Caption, QWidget *Parent, int Top, int Height) {
    auto *Box = new QGroupBox(Caption, Parent);
    Box->setGeometry(12, Top, 386, Height);
    return Box;
}

// None is the default button: Enter presses a button only while it has the focus.
QPushButton *Button(const QString &Caption, QWidget *Parent, int Left, int Top, int Height) {
    auto *Pushed = new QPushButton(Caption, Parent);
    Pushed->setGeometry(Left, Top, 81, Height);
    return Pushed;
}

} // namespace

TfrmReminderOptions::TfrmReminderOptions(QWidget *Parent) : QDialog(Parent) {
    frmReminderOptions = this;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Fixed size and fixed geometry below, like the print dialog.
    setFont(ui::FormFont());
    setWindowTitle("Reminder Options");
    setFixedSize(512, 289);
    setModal(true);
    ui::SetHelpContext(this, 41);
    CreateControls();
    SetTabOrder();
    ConnectHandlers();

    // Browse offers only existing .EVT files in existing folders and adds EVT to a name typed
    // without an extension.
    OpenDialog1.DefaultExt = "EVT";
    OpenDialog1.Filter = "Tolbrane Data File|*.EVT";
    OpenDialog1.FileMustExist = true;
    OpenDialog1.PathMustExist = true;
}

void TfrmReminderOptions::CreateControls() {
    // The blank caption leaves a gap in the frame, where the check box is laid over it.
    GroupBox1 = new QGroupBox("   ", this);
    GroupBox1->setGeometry(8, 8, 409, 273);
    // Over the outer box's top edge, where it serves as the box's title.
    chkShowOnStartup = new QCheckBox("Show Anniversaries on Startup", this);
    // At least 168 wide, wider when its text needs more room.
    chkShowOnStartup->setGeometry(20, 6, std::max(168, chkShowOnStartup->sizeHint().width()), 17);
    // The filled background hides the frame line behind the caption, and raise keeps the box above
    // GroupBox1, which was created before it and shares its parent.
    chkShowOnStartup->setAutoFillBackground(true);
    chkShowOnStartup->raise();

    Label4 = RightLabel("From File :", GroupBox1, 8, 36, 49);
    edtUseFile = new ui::TEdit(GroupBox1);
    edtUseFile->setGeometry(64, 32, 244, 21);
    btnUseCurrent = Button("Use Current", GroupBox1, 316, 20, 21);
    btnBrowse = Button("Browse...", GroupBox1, 316, 44, 21);

    GroupBox2 = Group(" Remind of Anniversaries When? ", GroupBox1, 66, 73);
    rdoShowEveryTime = Radio("Every time", GroupBox2, 19, 105);
    rdoShowOnlyWhenNear = Radio("When Near the Anniversary ", GroupBox2, 40, 185);
    Label1 = RightLabel("Days To Go :", GroupBox2, 208, 42, 63);
    spedDaysToGo = Spin(GroupBox2, 280, 37, 1, 99);

    GroupBox3 = Group(" Show for How Long? ", GroupBox1, 139, 72);
    rdoCloseManually = Radio("Until Closed Manually", GroupBox3, 19, 153);
    rdoTimedClose = Radio("Timed Period", GroupBox3, 40, 153);
    Label5 = RightLabel("Duration (secs) :", GroupBox3, 192, 42, 79);
    spedShowTime = Spin(GroupBox3, 280, 37, 1, 99);

    GroupBox4 = Group(" Show How Many Anniversaries? ", GroupBox1, 211, 53);
    Label2 = RightLabel("Previous :", GroupBox4, 32, 24, 47);
    spedEventsPrevious = Spin(GroupBox4, 88, 19, 0, 10);
    Label3 = RightLabel("Next :", GroupBox4, 200, 24, 47);
    spedEventsNext = Spin(GroupBox4, 256, 19, 0, 10);

    btnOK = Button("OK", this, 424, 16, 25);
    btnCancel = Button("Cancel", this, 424, 48, 25);
}

void TfrmReminderOptions::SetTabOrder() {
    QWidget *const Order[] = {chkShowOnStartup,
                              edtUseFile,
                              btnUseCurrent,
                              btnBrowse,
                              rdoShowEveryTime,
                              rdoShowOnlyWhenNear,
                              spedDaysToGo,
                              rdoCloseManually,
                              rdoTimedClose,
                              spedShowTime,
                              spedEventsPrevious,
                              spedEventsNext,
                              btnOK,
                              btnCancel};
    // Chains each control to the next, so Tab walks them in the array's order, from the check box
    // to Cancel.
    for (size_t I = 1; I < std::size(Order); ++I)
        setTabOrder(Order[I - 1], Order[I]);
}

void TfrmReminderOptions::ConnectHandlers() {
    // Any change of the check box or of a radio button, by the user or by code.
    for (QAbstractButton *Choice : std::initializer_list<QAbstractButton *>{
             chkShowOnStartup, rdoShowEveryTime, rdoShowOnlyWhenNear, rdoCloseManually,
             rdoTimedClose})
        connect(Choice, &QAbstractButton::toggled, this,
                ui::Guarded(this, &TfrmReminderOptions::EnableControls));
    connect(btnUseCurrent, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmReminderOptions::btnUseCurrentClick));
    connect(btnBrowse, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmReminderOptions::btnBrowseClick));
    connect(btnOK, &QPushButton::clicked, this,
            ui::Guarded(this, &TfrmReminderOptions::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmReminderOptions::ShowModal() {
    return ui::ShowModal(*this);
}

void TfrmReminderOptions::showEvent(QShowEvent *Event) {
    // FormShow runs before the base show, so the fields hold the stored values before the dialog
    // appears.
    ui::RunGuarded([this] { FormShow(); });
    QDialog::showEvent(Event);
}

void TfrmReminderOptions::FormShow() {
    platform::TIniFile Settings(Utils::SettingsFileName());
    chkShowOnStartup->setChecked(Keys::Read(Settings, Keys::ShowOnStartup, Reader));
    // Called directly because the toggled signal fires only when the check state actually changes;
    // an unchanged box would otherwise leave the controls as they were.
    EnableControls();
    if (chkShowOnStartup->isChecked()) {
        edtUseFile->setText(ui::FromFileName(Keys::Read(Settings, Keys::UseFile, Reader)));
        (Keys::Read(Settings, Keys::ShowEveryTime, Reader) ? rdoShowEveryTime : rdoShowOnlyWhenNear)
            ->setChecked(true);
        // The stored day count is used only with "When Near"; with "Every time" the field shows 1.
        // The seconds field below follows the same rule with the timed close.
        spedDaysToGo->SetValue(
            rdoShowOnlyWhenNear->isChecked() ? Keys::Read(Settings, Keys::DaysPrior, Reader) : 1);
        (Keys::Read(Settings, Keys::ManualClose, Reader) ? rdoCloseManually : rdoTimedClose)
            ->setChecked(true);
        spedShowTime->SetValue(
            rdoTimedClose->isChecked() ? Keys::Read(Settings, Keys::ShowForSecs, Reader) : 1);
        spedEventsPrevious->SetValue(Keys::Read(Settings, Keys::PriorEvents, Reader));
        spedEventsNext->SetValue(Keys::Read(Settings, Keys::NextEvents, Reader));
    } else {
        // With reminders off, the stored values are not read and the fields are set to fixed
        // starting values.
        edtUseFile->clear();
        rdoShowEveryTime->setChecked(true);
        rdoCloseManually->setChecked(true);
        spedDaysToGo->SetValue(0);
        spedEventsPrevious->SetValue(0);
        spedEventsNext->SetValue(0);
    }
}

void TfrmReminderOptions::EnableControls() {
    const bool On = chkShowOnStartup->isChecked();
    for (QWidget *Control : std::initializer_list<QWidget *>{
             Label4, edtUseFile, btnUseCurrent, btnBrowse, rdoShowEveryTime, rdoShowOnlyWhenNear,
             rdoCloseManually, rdoTimedClose})
        Control->setEnabled(On);
    // The days label and field need both the check box and the "When Near" choice; the seconds
    // pair below needs the timed close.
    Label1->setEnabled(On && rdoShowOnlyWhenNear->isChecked());
    spedDaysToGo->setEnabled(On && rdoShowOnlyWhenNear->isChecked());
    Label5->setEnabled(On && rdoTimedClose->isChecked());
    spedShowTime->setEnabled(On && rdoTimedClose->isChecked());
    for (QWidget *Control :
         std::initializer_list<QWidget *>{Label2, Label3, spedEventsPrevious, spedEventsNext})
        Control->setEnabled(On);
    // Set after the loop above, so this state wins: a missing list or an untitled list disables
    // the button, since there is no path on disk to copy.
    btnUseCurrent->setEnabled(EventsList && EventsList->DisplayName() != TEventsList::Untitled);
}

void TfrmReminderOptions::btnUseCurrentClick() {
    // Puts the open list's path on disk into the field, the same form the main window stores as
    // its load file.
    edtUseFile->setText(ui::FromFileName(EventsList->PathOnDisk()));
}

void TfrmReminderOptions::btnBrowseClick() {
    if (OpenDialog1.Execute(this))
        edtUseFile->setText(OpenDialog1.FileName);
}

void TfrmReminderOptions::btnOKClick() {
    // With reminders off, the file name is not checked at all.
    if (chkShowOnStartup->isChecked() && !ValidFile())
        return;
    WriteSettings();
    accept();
    WriteRunValue();
}

bool TfrmReminderOptions::ValidFile() {
    // The trimmed name is checked twice: an empty name gets the first message, and a name with no
    // file behind it gets the second. Either way the focus goes back to the field.
    const std::string Name = Utils::TrimListFileName(ui::ToFileName(edtUseFile->text()));
    const char *Problem =
        Name.empty() ? "You must specify which file you wish to be reminded of anniversaries from."
        : !platform::FileExists(Name)
            ? "You must specify a valid file from which you wish to be reminded of anniversaries."
            : nullptr;
    if (!Problem)
        return true;
    ui::MessageBeep(64);
    ui::MessageDlg(Problem, ui::TMsgDlgType::mtError, ui::mbOK);
    edtUseFile->setFocus();
    return false;
}

// One replacement of the file: a failure leaves none of the eight keys half written.
void TfrmReminderOptions::WriteSettings() {
    platform::TIniFile Settings(Utils::SettingsFileName());
    // Counts of an unselected choice are stored as 0: "Every time" with 7 in the field stores
    // DaysPrior 0, and a manual close stores ShowForSecs 0.
    const Keys::TReminderValues Values{
        .ShowOnStartup = chkShowOnStartup->isChecked(),
        .UseFile = ui::ToFileName(edtUseFile->text()),
        .ShowEveryTime = rdoShowEveryTime->isChecked(),
        .DaysPrior = rdoShowOnlyWhenNear->isChecked() ? spedDaysToGo->Value() : 0,
        .ManualClose = rdoCloseManually->isChecked(),
        .ShowForSecs = rdoTimedClose->isChecked() ? spedShowTime->Value() : 0,
        .PriorEvents = spedEventsPrevious->Value(),
        .NextEvents = spedEventsNext->Value(),
    };
    // All eight values go into one batch.
    Settings.Batch([&] { Keys::WriteReminderSection(Settings, Values); });
}

// A refused write raises after the dialog has its result: it closes all the same.
void TfrmReminderOptions::WriteRunValue() {
    platform::TRegistry Registry;
    Registry.RootKey = platform::HKEY_LOCAL_MACHINE;
    // Lazy writing is off and the key is under the local machine, so the value is set for every
    // user of the machine.
    Registry.LazyWrite = false;
    Registry.OpenKey(platform::RunKey, false);
    // Checked: the value names the reminder program in this program's own folder. Unchecked: the
    // value is deleted.
    if (chkShowOnStartup->isChecked())
        Registry.WriteString(RunValue,
                             platform::ExtractFilePath(platform::ProgramPath()) + ReminderProgram);
    else
        Registry.DeleteValue(RunValue);
    Registry.CloseKey();
}

} // namespace tolbrane
