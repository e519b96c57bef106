// Main window: list files, the save question, command line, dropped files, settings and help.
#include "configurator/main.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "configurator/dofind.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "core/settingskeys.h"
#include "core/utils.h"
#include "platform/asciicase.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/keptcopy.h"
#include "platform/program.h"
#include "ui/application.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/msgdlg.h"
#include "ui/placement.h"
#include "ui/radiogroup.h"
#include "ui/text.h"

namespace tolbrane {

namespace {

namespace Keys = Settingskeys;

// Shared by the command line and by drops; in both cases only the first name goes on.
const char *const MoreThanOne = "You have specified more than one file to load.  Only the first "
                                "file name received will be loaded.";
const char *const ReadOnlyNotice =
    "This is a read-only file.  Please save to a different file name.";
const char *const NotValidOpen = "This is not a valid TolBrane anniversaries list file.";
const char *const NotValidDrop = "This is not a valid Tolbrane anniversaries list file.";
const char *const NotValidCommandLine =
    "This is not a valid Tolbrane anniversaries list file so the last used anniversaries list "
    "will be opened instead.";

// The text from the last "." of the name part, dot included; empty without one.
std::string Extension(const std::string &Name) {
    // Only the name part is searched, so a dot in a folder name is never taken: "notes.d/list"
    // gives nothing, while "list.evt" gives ".evt".
    const std::string Part = platform::ExtractFileName(Name);
    const size_t Dot = Part.rfind('.');
    return Dot == std::string::npos ? std::string() : Part.substr(Dot);
}

bool IsListFileName(const std::string &Name) {
    // Letter case is ignored, so ".evt" and ".Evt" pass; "list.EVT.bak" fails because only the
    // text after the last dot counts.
    return platform::SameAsciiText(Extension(Name), ".EVT");
}

void Notify(const QString &Text, ui::TMsgDlgType Type) {
    ui::MessageBeep(64);
    ui::MessageDlg(Text, Type, ui::mbOK);
}

const char *const KeptOne = "A save of this list did not finish, so the list may be incomplete.  "
                            "The list as it was before that save is kept in";
const char *const KeptSeveral = "Saves of this list did not finish, so the list may be "
                                "incomplete.  The list as it was before each of them is kept in";
const char *const BackFromOne = "To go back to it, copy that file over the list.  This notice "
                                "comes each time the list is opened until that file is deleted.";
const char *const BackFromSeveral =
    "To go back to one of them, copy its file over the list.  This notice comes each time the "
    "list is opened until those files are deleted.";

// A save that did not finish may have left the list part written; only the user can tell
// which content to keep. A copy that holds what the list holds goes without a word.
void TellOfKeptCopies(const std::string &List) {
    const std::vector<std::string> Copies = platform::KeptCopiesOf(List);
    if (Copies.empty())
        return;
    const bool One = Copies.size() == 1;
    const QString Break(2, QChar(13));
    // The notice reads: the list's path on disk, a blank line, the lead sentence, each copy's name
    // on its own line, then a blank line and how to go back. Its wording is singular or plural by
    // the count of copies.
    QString Text = ui::FromFileName(platform::PathOnDisk(List)) + Break +
                   QString::fromLatin1(One ? KeptOne : KeptSeveral) + Break;
    for (const std::string &Copy : Copies)
        Text += ui::FromFileName(Copy) + QChar(13);
    Text += QChar(13) + QString::fromLatin1(One ? BackFromOne : BackFromSeveral);
    Notify(Text, ui::TMsgDlgType::mtWarning);
}

// The name part, two carriage returns, then Text.
void RejectName(const std::string &Name, const char *Text) {
    Notify(ui::FromFileName(platform::ExtractFileName(Name)) + QString(2, QChar(13)) +
               QString::fromLatin1(Text),
           ui::TMsgDlgType::mtError);
}

bool IsUntitled() {
    // A list with no file yet shows the TEventsList::Untitled display name; Save and the save
    // question use this check to go to SaveAs.
    return EventsList->DisplayName() == TEventsList::Untitled;
}

} // namespace

TfrmMain::~TfrmMain() {
    // Settings are written before EventsList is deleted, because FormDestroy stores the list's
    // path on disk.
    ui::DeliverGuarded([this] {
        FormDestroy();
        return true;
    });
    delete EventsList;
    EventsList = nullptr;
    // Nothing may reach this window through frmMain once it is gone.
    frmMain = nullptr;
}

void TfrmMain::SetCaption() {
    setWindowTitle(QStringLiteral("Anniversaries List - ") +
                   ui::FromFileName(platform::ExtractFileName(EventsList->DisplayName())));
}

void TfrmMain::Rebuild() {
    BuildEventsListForMonth(ShownMonth());
}

// True means the caller may go on: the answer was No, or the list was saved. False means Cancel, a
// closed box, or a Save As dialog that was cancelled.
bool TfrmMain::QuerySaveChanges() {
    if (!EventsList->Modified)
        return true;
    ui::MessageBeep(64);
    const int Answer =
        ui::MessageDlg(QStringLiteral("Save changes to") + QString(2, QChar(13)) +
                           ui::FromFileName(EventsList->DisplayName()),
                       ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo | ui::mbCancel);
    if (Answer == ui::mrNo)
        return true;
    if (Answer != ui::mrYes)
        return false;
    // An untitled list has no file to save into, and a read-only file is warned of; both go to the
    // Save As dialog.
    if (IsUntitled())
        return SaveAs();
    if (Utils::IsReadOnlyFile(EventsList->DisplayName())) {
        Notify(QString::fromLatin1(ReadOnlyNotice), ui::TMsgDlgType::mtWarning);
        return SaveAs();
    }
    EventsList->Save();
    return true;
}

void TfrmMain::mnuFNewClick() {
    if (!QuerySaveChanges())
        return;
    // The search state is dropped before the list's items are replaced, here and before a load in
    // OpenListFile.
    Dofind::ForgetItems();
    EventsList->Clear();
    SetCaption();
    Rebuild();
    EnableControls();
}

bool TfrmMain::SaveAs() {
    // Only a cancelled dialog returns false. The new name is set before Save, so the list writes
    // to the chosen file, and the caption, month view and controls then follow it.
    if (!SaveDialog1.Execute(this))
        return false;
    EventsList->FileName = ui::ToFileName(SaveDialog1.FileName);
    EventsList->Save();
    SetCaption();
    Rebuild();
    EnableControls();
    return true;
}

void TfrmMain::mnuFSaveClick() {
    if (IsUntitled()) {
        SaveAs();
    } else if (Utils::IsReadOnlyFile(EventsList->DisplayName())) {
        Notify(QString::fromLatin1(ReadOnlyNotice), ui::TMsgDlgType::mtWarning);
        SaveAs();
    } else {
        EventsList->Save();
    }
}

void TfrmMain::mnuFSaveAsClick() {
    SaveAs();
}

bool TfrmMain::OpenListFile(const std::string &Name, const char *Rejection) {
    // Only the extension is checked before loading. Rejection chooses the wording for the case:
    // the Open dialog, a drop, or the command line.
    if (!IsListFileName(Name)) {
        RejectName(Name, Rejection);
        return false;
    }
    Dofind::ForgetItems();
    EventsList->LoadFromFile(Name);
    SetCaption();
    Rebuild();
    EnableControls();
    // Runs after the load and redraw, so the notice about leftover copies comes with the new list
    // already shown.
    TellOfKeptCopies(Name);
    return true;
}

void TfrmMain::mnuFOpenClick() {
    // The Open dialog appears only when the save question was not cancelled.
    if (QuerySaveChanges() && OpenDialog1.Execute(this))
        OpenListFile(ui::ToFileName(OpenDialog1.FileName), NotValidOpen);
}

// The whole path of the first file: a path cut short would name another file.
void TfrmMain::WMDropFiles(const QStringList &Files) {
    if (Files.isEmpty())
        return;
    // With several files, the notice comes first, then the save question, and then only the first
    // file is opened.
    if (Files.size() > 1)
        Notify(QString::fromLatin1(MoreThanOne), ui::TMsgDlgType::mtError);
    const std::string Name = ui::ToFileName(Files.first());
    if (QuerySaveChanges())
        OpenListFile(Name, NotValidDrop);
}

namespace {

// Only local files are kept; other URLs of the same drop are skipped.
QStringList DroppedFiles(const QMimeData *Data) {
    QStringList Files;
    for (const QUrl &Url : Data->urls())
        if (Url.isLocalFile())
            Files << Url.toLocalFile();
    return Files;
}

} // namespace

// Only files are taken: a dragged web link finds no drop target here.
void TfrmMain::dragEnterEvent(QDragEnterEvent *Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *Event) {
    const QStringList Files = DroppedFiles(Event->mimeData());
    if (Files.isEmpty())
        return;
    Event->acceptProposedAction();
    ui::RunGuarded([&] { WMDropFiles(Files); });
}

void TfrmMain::FormCloseQuery(bool &CanClose) {
    // Otherwise CanClose keeps whatever the caller set.
    if (!QuerySaveChanges())
        CanClose = false;
}

std::string TfrmMain::CommandLineCandidate() {
    // Only the first argument is used. Example: "list" becomes "./list", then "./list.EVT", then
    // the candidate "./LIST.EVT". "notes.txt" becomes "./NOTES.TXT" and is rejected, which returns
    // an empty name.
    if (FArguments.isEmpty())
        return {};
    if (FArguments.size() > 1)
        Notify(QString::fromLatin1(MoreThanOne), ui::TMsgDlgType::mtError);
    // The folder and extension rules ignore letter case, so the name as given follows them too.
    std::string Given = ui::ToFileName(FArguments.first());
    // A bare name is taken from the current folder.
    if (Given.find('/') == std::string::npos)
        Given = "./" + Given;
    if (Extension(Given).empty())
        Given += ".EVT";
    std::string Candidate = Given;
    std::ranges::transform(Candidate, Candidate.begin(), platform::AsciiUpper<char>);
    if (!IsListFileName(Candidate)) {
        RejectName(Candidate, NotValidCommandLine);
        return {};
    }
    // The list shows the capitals, but reads, writes and stores for later the file the user named.
    platform::KeepSpelling(Candidate, Given);
    return Candidate;
}

void TfrmMain::FormCreate() {
    setAcceptDrops(true);
    // The smallest size at which the window's layout still fits.
    setMinimumSize(400, 339);
    EventsList = new TEventsList;
    SetCaption();
    {
        platform::TIniFile Settings(Utils::SettingsFileName());
        const int Top = Keys::Read(Settings, Keys::FormTop);
        const int Left = Keys::Read(Settings, Keys::FormLeft);
        const int Width = Keys::Read(Settings, Keys::FormWidth);
        const int Height = Keys::Read(Settings, Keys::FormHeight);
        resize(Width, Height);
        move(Left, Top);
        // Run after the stored size and position are applied, so a frame saved off screen is
        // brought back.
        ui::KeepFrameOnScreen(*this);
        mnuOStartonCurrentMonth->setChecked(Keys::Read(Settings, Keys::UseCurrentMonth));
        // A marker file beside the program means this is the first run. It is deleted at once, so
        // only this start shows the first-run help topic in FormActivate.
        const std::string Marker =
            platform::ExtractFilePath(platform::ProgramPath()) + "TOLBRANE.NEW";
        FFirstRun = platform::FileExists(Marker);
        if (FFirstRun)
            std::remove(platform::ResolveFileName(Marker).c_str());
        // Order of choice: the command-line file, then the stored load file. When neither exists,
        // the list starts empty.
        std::string Candidate = CommandLineCandidate();
        if (!platform::FileExists(Candidate))
            Candidate = Keys::Read(Settings, Keys::LoadFile);
        if (!Candidate.empty() && !platform::FileExists(Candidate))
            Candidate.clear();
        if (!Candidate.empty())
            EventsList->LoadFromFile(Candidate);
        else
            EventsList->Clear();
        // Only a list that was loaded is checked for kept copies, and FormActivate does that
        // check.
        FTellKeptCopies = !Candidate.empty();
        SetCaption();
    }
    const QString Folder = ui::FromFileName(platform::ExtractFilePath(platform::ProgramPath()));
    OpenDialog1.InitialDir = Folder;
    SaveDialog1.InitialDir = Folder;
    FormResize();
    Rebuild();
    const auto Today = std::chrono::year_month_day(floor<std::chrono::days>(Dateutil::Now()));
    // Example: in March, with the option on, the index is 2 and the shown month is 3; with the
    // option off, January is shown.
    rgpMonth->SetItemIndex(mnuOStartonCurrentMonth->isChecked()
                               ? static_cast<int>(static_cast<unsigned>(Today.month())) - 1
                               : 0);
    // Find Next waits for a first search.
    mnuSFindNext->setEnabled(false);
    FSelectingFound = false;
}

void TfrmMain::FormActivate() {
    // Help Topics is disabled when the help file cannot be used.
    if (!ui::UseHelpFile(Utils::HelpFileName()))
        mnuHHelpTopics->setEnabled(false);
    // The first-run topic comes once, not after every dialog that hands the focus back.
    if (FFirstRun && !ui::HelpFile().empty())
        ui::HelpContext(1);
    FFirstRun = false;
    EnableControls();
    // Once the window is there to own the notice.
    if (std::exchange(FTellKeptCopies, false))
        TellOfKeptCopies(EventsList->FileName);
}

// One replacement of the file: a failure leaves none of the six keys half written.
void TfrmMain::FormDestroy() {
    platform::TIniFile Settings(Utils::SettingsFileName());
    Settings.Batch([&] {
        // Top is stored from y() and left from x(), matching what FormCreate reads back into
        // move(Left, Top).
        Keys::Write(Settings, Keys::FormTop, y());
        Keys::Write(Settings, Keys::FormLeft, x());
        Keys::Write(Settings, Keys::FormWidth, width());
        Keys::Write(Settings, Keys::FormHeight, height());
        Keys::Write(Settings, Keys::UseCurrentMonth, mnuOStartonCurrentMonth->isChecked());
        Keys::Write(Settings, Keys::LoadFile, EventsList->PathOnDisk());
    });
}

void TfrmMain::mnuHHelpTopicsClick() {
    // Without a help file, the command does nothing.
    if (!ui::HelpFile().empty())
        ui::HelpFinder();
}

} // namespace tolbrane
