// Main window: its form, the month view and the Add, Edit and Delete commands.
#include "configurator/main.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <charconv>

#include "configurator/aeevent.h"
#include "configurator/appicon.h"
#include "configurator/dofind.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "core/pstrutil.h"
#include "ui/edit.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/maskedit.h"
#include "ui/msgdlg.h"
#include "ui/owner.h"
#include "ui/radiogroup.h"
#include "ui/spinedit.h"
#include "ui/text.h"

namespace tolbrane {

// Set by the TfrmMain constructor.
TfrmMain *frmMain = nullptr;

namespace {

// Index 0 is January. The same captions label the radio buttons and the Month menu items, whose
// data holds the index plus 1.
const QStringList MonthCaptions = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// With the default empty key sequence, the item has no shortcut.
QAction *AddItem(QMenu *Menu, const QString &Caption, const QKeySequence &Shortcut = {}) {
    QAction *Item = Menu->addAction(Caption);
    Item->setShortcut(Shortcut);
    return Item;
}

// Put together in its one UTF-16 copy: a long text is copied once.
QString EventLine(const TEventItem &Item) {
    // The row reads "day - text  (age)". For example, day 7, text "Wedding" and a first year 20
    // years back give "7 - Wedding  (20)"; OrigYear -1 drops the parentheses.
    const std::string Day = std::to_string(Item.DayNumber);
    // Both years are widened to 64 bits before subtracting, so the difference cannot overflow.
    const std::string Age =
        Item.OrigYear == -1
            ? std::string()
            : "(" + std::to_string(int64_t{Dateutil::ThisYear} - int64_t{Item.OrigYear}) + ")";
    return ui::FromBytes({Day, " - ", Item.EventText, "  ", Age});
}

} // namespace

TfrmMain::TfrmMain(const QStringList &Arguments) : FArguments(Arguments) {
    frmMain = this;
    ui::SetMainWindow(this);
    // The hints give a title bar, a system menu, a minimize box and a close box, but no maximize
    // box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::FormFont());
    ui::SetHelpContext(this, 34);
    setGeometry(136, 145, 524, 356);
    setWindowTitle(QStringLiteral("Anniversary Reminder"));
    setWindowIcon(ProgramIcon());
    // Controls come first, because menus and connections refer to them. FormCreate runs last, once
    // every control, menu item and connection exists.
    CreateControls();
    CreateMenus();
    ConnectHandlers();
    FormCreate();
}

void TfrmMain::CreateControls() {
    auto *Client = new QWidget(this);
    setCentralWidget(Client);
    GroupBox1 = new QGroupBox(Client);
    GroupBox1->setGeometry(8, 0, 497, 289);
    // The group's index runs from 0 to 11; ShownMonth turns it into the month number, 1 to 12.
    rgpMonth = new ui::TRadioGroup(QStringLiteral(" Month "), MonthCaptions, GroupBox1);
    rgpMonth->setGeometry(8, 16, 89, 257);
    lstEvents = new ui::TListBox(GroupBox1);
    lstEvents->setGeometry(104, 22, 297, 250);
    lstEvents->SetItemHeight(13);
    btnAdd = new QPushButton(QStringLiteral("&Add..."), GroupBox1);
    btnAdd->setGeometry(408, 21, 81, 21);
    btnEdit = new QPushButton(QStringLiteral("Edi&t..."), GroupBox1);
    btnEdit->setGeometry(408, 53, 81, 21);
    btnDelete = new QPushButton(QStringLiteral("&Delete..."), GroupBox1);
    btnDelete->setGeometry(408, 85, 81, 21);
    // The tab order is the order of creation: rgpMonth, lstEvents, btnAdd, btnEdit, btnDelete.
    // Enter presses the focused button, as Space does.
    for (QPushButton *Button : {btnAdd, btnEdit, btnDelete})
        Button->setAutoDefault(true);

    // Filters are pairs of "description|pattern" separated by '|'.
    OpenDialog1.DefaultExt = QStringLiteral("EVT");
    OpenDialog1.Filter = QStringLiteral("Tolbrane Data File|*.EVT");
    OpenDialog1.FileMustExist = true;
    OpenDialog1.PathMustExist = true;
    SaveDialog1.Title = QStringLiteral("Save as...");
    SaveDialog1.DefaultExt = QStringLiteral("EVT");
    SaveDialog1.Filter = QStringLiteral("Tolbrane Data Files|*.EVT|All Files|*.*");
    SaveDialog1.OverwritePrompt = true;
    SaveDialog1.PathMustExist = true;
    SaveDialog1.NoReadOnlyReturn = true;
}

void TfrmMain::CreateMenus() {
    QMenuBar *Bar = menuBar();
    mnuFile = Bar->addMenu(QStringLiteral("&File"));
    mnuFNew = AddItem(mnuFile, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFOpen = AddItem(mnuFile, QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFSave = AddItem(mnuFile, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFSaveAs = AddItem(mnuFile, QStringLiteral("Save &As..."));
    mnuFile->addSeparator();
    mnuFPrinterSetup = AddItem(mnuFile, QStringLiteral("Printer Set&up..."));
    mnuFPrint = AddItem(mnuFile, QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator();
    mnuFExit = AddItem(mnuFile, QStringLiteral("E&xit"));

    mnuSearch = Bar->addMenu(QStringLiteral("&Search"));
    mnuSFind = AddItem(mnuSearch, QStringLiteral("Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuSFindNext = AddItem(mnuSearch, QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));

    mnuView = Bar->addMenu(QStringLiteral("&View"));
    mnuVForthcomingEvents = AddItem(mnuView, QStringLiteral("Forthcoming Anniversaries..."));

    mnuEvent = Bar->addMenu(QStringLiteral("&Anniversary"));
    mnuEMonth = mnuEvent->addMenu(QStringLiteral("&Month"));
    // Pointers to the twelve fields let one loop create, number and make checkable each month
    // item.
    QAction **Months[] = {&January1, &February1, &March1,     &April1,   &May1,      &June1,
                          &July1,    &August1,   &September1, &October1, &November1, &December1};
    // Each item's data holds its month number, 1 to 12, which rgpMonthClick compares with
    // ShownMonth.
    for (int I = 0; I < 12; ++I) {
        *Months[I] = AddItem(mnuEMonth, MonthCaptions[I]);
        (*Months[I])->setData(I + 1);
        (*Months[I])->setCheckable(true);
    }
    January1->setChecked(true);
    mnuEvent->addSeparator();
    mnuEAdd = AddItem(mnuEvent, QStringLiteral("&Add..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuEEdit = AddItem(mnuEvent, QStringLiteral("&Edit..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuEDelete =
        AddItem(mnuEvent, QStringLiteral("&Delete..."), QKeySequence(Qt::CTRL | Qt::Key_T));

    mnuOptions = Bar->addMenu(QStringLiteral("&Options"));
    mnuOStartonCurrentMonth = AddItem(mnuOptions, QStringLiteral("&Start on Current Month"));
    mnuOStartonCurrentMonth->setCheckable(true);
    // Start on Current Month begins checked.
    mnuOStartonCurrentMonth->setChecked(true);
    mnuOptions->addSeparator();
    mnuOReminder = AddItem(mnuOptions, QStringLiteral("&Reminder..."));

    mnuHelp = Bar->addMenu(QStringLiteral("&Help"));
    mnuHHelpTopics =
        AddItem(mnuHelp, QStringLiteral("Help Topics"), QKeySequence(Qt::CTRL | Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuHAbout = AddItem(mnuHelp, QStringLiteral("About Tolbrane..."));

    ui::SetHelpContext(mnuFile, 4);
    ui::SetHelpContext(mnuSearch, 12);
    ui::SetHelpContext(mnuVForthcomingEvents, 49);
    ui::SetHelpContext(mnuEvent, 13);
    ui::SetHelpContext(mnuOptions, 14);
    ui::SetHelpContext(mnuHelp, 15);
}

void TfrmMain::ConnectHandlers() {
    // Wraps each menu handler the same way as the button handlers.
    const auto On = [this](QAction *Item, void (TfrmMain::*Handler)()) {
        connect(Item, &QAction::triggered, this, ui::Guarded(this, Handler));
    };
    connect(rgpMonth, &ui::TRadioGroup::Click, this, ui::Guarded(this, &TfrmMain::rgpMonthClick));
    connect(lstEvents, &ui::TListBox::Click, this, ui::Guarded(this, &TfrmMain::lstEventsClick));
    connect(lstEvents, &ui::TListBox::DblClick, this,
            ui::Guarded(this, &TfrmMain::lstEventsDblClick));
    connect(btnAdd, &QPushButton::clicked, this, ui::Guarded(this, &TfrmMain::btnAddClick));
    connect(btnEdit, &QPushButton::clicked, this, ui::Guarded(this, &TfrmMain::btnEditClick));
    connect(btnDelete, &QPushButton::clicked, this, ui::Guarded(this, &TfrmMain::btnDeleteClick));
    On(mnuFNew, &TfrmMain::mnuFNewClick);
    On(mnuFOpen, &TfrmMain::mnuFOpenClick);
    On(mnuFSave, &TfrmMain::mnuFSaveClick);
    On(mnuFSaveAs, &TfrmMain::mnuFSaveAsClick);
    On(mnuFPrinterSetup, &TfrmMain::mnuFPrinterSetupClick);
    On(mnuFPrint, &TfrmMain::mnuFPrintClick);
    On(mnuFExit, &TfrmMain::mnuFExitClick);
    On(mnuSFind, &TfrmMain::mnuSFindClick);
    On(mnuSFindNext, &TfrmMain::mnuSFindNextClick);
    On(mnuVForthcomingEvents, &TfrmMain::mnuVForthcomingEventsClick);
    // Each lambda captures its own item, so one handler serves all twelve month items.
    for (QAction *Item : MonthItems())
        connect(Item, &QAction::triggered, this,
                ui::Guarded([this, Item] { mnuMonthClick(Item); }));
    // The Anniversary menu's Add, Edit and Delete run the same handlers as the buttons.
    On(mnuEAdd, &TfrmMain::btnAddClick);
    On(mnuEEdit, &TfrmMain::btnEditClick);
    On(mnuEDelete, &TfrmMain::btnDeleteClick);
    On(mnuOStartonCurrentMonth, &TfrmMain::mnuOStartonCurrentMonthClick);
    On(mnuOReminder, &TfrmMain::mnuOReminderClick);
    On(mnuHHelpTopics, &TfrmMain::mnuHHelpTopicsClick);
    On(mnuHAbout, &TfrmMain::mnuHAboutClick);
}

// The order, January to December, matches MonthCaptions and the radio buttons.
std::array<QAction *, 12> TfrmMain::MonthItems() const {
    return {January1, February1, March1,     April1,   May1,      June1,
            July1,    August1,   September1, October1, November1, December1};
}

int32_t TfrmMain::ShownMonth() const {
    // For example, index 0 gives month 1, January.
    return rgpMonth->ItemIndex() + 1;
}

// Row i of lstEvents is always the month list's i-th anniversary. The Item(Row) and IndexOf calls
// in the edit, delete and search code rely on this.
void TfrmMain::BuildEventsListForMonth(int32_t Month) {
    lstEvents->ClearLines();
    const TMyLinkList *List = EventsList->Months[Month];
    TListNode *Cursor;
    List->StartIteration(Cursor);
    while (List->Iterate(Cursor))
        lstEvents->AddLine(EventLine(*static_cast<const TEventItem *>(Cursor)));
}

void TfrmMain::EnableControls() {
    // Edit and Delete need a selected row; Print needs at least one anniversary in any month.
    const bool Selected = lstEvents->ItemIndex() >= 0;
    btnEdit->setEnabled(Selected);
    mnuEEdit->setEnabled(Selected);
    btnDelete->setEnabled(Selected);
    mnuEDelete->setEnabled(Selected);
    mnuFPrint->setEnabled(EventsList->EventCount() > 0);
}

void TfrmMain::rgpMonthClick() {
    const int32_t Month = ShownMonth();
    for (QAction *Item : MonthItems())
        Item->setChecked(Item->data().toInt() == Month);
    BuildEventsListForMonth(Month);
    // A month change made by SelectFound keeps the position just found, so Find Next continues
    // from it.
    if (!FSelectingFound)
        ResetSearchPosition(Month);
    // Focus is moved only while the window is shown, and it ends on rgpMonth.
    if (isVisible()) {
        lstEvents->setFocus();
        rgpMonth->setFocus();
    }
    EnableControls();
}

void TfrmMain::mnuMonthClick(QAction *Sender) {
    for (QAction *Item : MonthItems())
        Item->setChecked(Item == Sender);
    // The radio button index is the item's month number minus 1.
    rgpMonth->SetItemIndex(Sender->data().toInt() - 1);
    rgpMonth->setFocus();
}

void TfrmMain::lstEventsClick() {
    EnableControls();
}

void TfrmMain::lstEventsDblClick() {
    // A double-click away from any row does nothing.
    if (lstEvents->ItemIndex() >= 0)
        btnEditClick();
}

bool TfrmMain::ShowEventDialog(const QString &Caption, int HelpContext) {
    // The caption ends with the shown month's button text, as in "Edit Anniversary for March".
    frmAEEvent->setWindowTitle(Caption + rgpMonth->Button(rgpMonth->ItemIndex())->text());
    ui::SetHelpContext(frmAEEvent, HelpContext);
    // Only OK counts; any other result leaves the anniversary unchanged.
    return frmAEEvent->ShowModal() == ui::mrOk;
}

void TfrmMain::ReadEventDialog(TEventItem *Item) {
    // Keeping the low byte makes the value fit the 8-bit DayNumber.
    Item->DayNumber = static_cast<uint8_t>(frmAEEvent->spedDayNumber->Value() & 0xFF);
    Item->EventText = ui::ToBytes(frmAEEvent->edtEventText->Text());
    // The masked field may contain blanks; once they are removed, an empty text means no first
    // year.
    const std::string Year = Pstrutil::RemoveCh(ui::ToBytes(frmAEEvent->mskEdYear->Text()), ' ');
    Item->OrigYear = -1;
    // When the digits cannot be read, from_chars leaves OrigYear at -1.
    if (!Year.empty())
        std::from_chars(Year.data(), Year.data() + Year.size(), Item->OrigYear);
}

void TfrmMain::btnAddClick() {
    const int32_t Month = ShownMonth();
    // 1996 is a leap year, so February allows up to 29 days.
    frmAEEvent->spedDayNumber->SetMaxValue(Dateutil::DaysInMonth(Month, 1996));
    frmAEEvent->spedDayNumber->SetValue(1);
    frmAEEvent->edtEventText->SetText(QString());
    frmAEEvent->mskEdYear->SetText(QString());
    if (!ShowEventDialog(QStringLiteral("Add New Anniversary for "), 39))
        return;
    auto *Item = new TEventItem;
    ReadEventDialog(Item);
    // AddSorted puts the new anniversary in day order, and IndexOf then gives the row to select.
    EventsList->Months[Month]->AddSorted(Item);
    MonthChanged(Month, EventsList->Months[Month]->IndexOf(Item));
}

void TfrmMain::btnEditClick() {
    // The selected row is also the anniversary's position in the month list, because
    // BuildEventsListForMonth fills the list box in list order.
    const int Row = lstEvents->ItemIndex();
    if (Row < 0)
        return;
    const int32_t Month = ShownMonth();
    TMyLinkList *List = EventsList->Months[Month];
    TEventItem *Item = List->Item(Row);
    frmAEEvent->spedDayNumber->SetMaxValue(Dateutil::DaysInMonth(Month, 1996));
    frmAEEvent->spedDayNumber->SetValue(Item->DayNumber);
    frmAEEvent->edtEventText->SetText(ui::FromBytes(Item->EventText));
    frmAEEvent->mskEdYear->SetText(Item->OrigYear >= 0 ? QString::number(Item->OrigYear)
                                                       : QString());
    if (!ShowEventDialog(QStringLiteral("Edit Anniversary for "), 40))
        return;
    // The old day is kept to tell whether the anniversary must move.
    const uint8_t OldDay = Item->DayNumber;
    ReadEventDialog(Item);
    // A changed day moves the anniversary to its place, so the month stays in day order.
    if (Item->DayNumber != OldDay) {
        // Previous must be read before Unlink changes the links; Dofind uses it to move a search
        // position back.
        auto *Previous = static_cast<TEventItem *>(Item->Prev);
        List->Unlink(Item);
        List->AddSorted(Item);
        Dofind::ItemMoved(Item, Previous);
    }
    MonthChanged(Month, List->IndexOf(Item));
}

void TfrmMain::btnDeleteClick() {
    const int Row = lstEvents->ItemIndex();
    if (Row < 0)
        return;
    const int32_t Month = ShownMonth();
    TMyLinkList *List = EventsList->Months[Month];
    TEventItem *Item = List->Item(Row);
    ui::MessageBeep(32);
    const QString Question =
        QStringLiteral("Are you sure that you want to delete the anniversary '%1'?")
            .arg(ui::ShownStart(ui::FromBytes(Item->EventText)));
    // Only Yes deletes; No and Cancel both keep the anniversary.
    if (ui::MessageDlg(Question, ui::TMsgDlgType::mtConfirmation,
                       ui::mbYes | ui::mbNo | ui::mbCancel) != ui::mrYes)
        return;
    // The search position is cleared before Delete, so it is never left pointing at the removed
    // anniversary.
    Dofind::ForgetItem(Item);
    List->Delete(Item);
    // The same row stays selected, or the new last one. For example, deleting row 2 of 3 leaves
    // Count 2 and selects row 1; emptying the month gives -1, which means no selection.
    MonthChanged(Month, std::min(Row, List->Count - 1));
}

void TfrmMain::MonthChanged(int32_t Month, int Row) {
    // Each change to a month marks the whole list as modified.
    EventsList->Modified = true;
    BuildEventsListForMonth(Month);
    lstEvents->SetItemIndex(Row);
    EnableControls();
}

// The item's check mark toggles itself when chosen; nothing else follows.
void TfrmMain::mnuOStartonCurrentMonthClick() {}

void TfrmMain::mnuFExitClick() {
    close();
}

void TfrmMain::FormResize() {
    // The group box keeps fixed margins, the buttons stay 89 pixels from its right edge, and the
    // list leaves room for the month buttons and the command buttons. For example, a width of 524
    // gives a group 500 wide, buttons at 411 and a list 300 wide.
    GroupBox1->resize(width() - 24, height() - 60);
    for (QPushButton *Button : {btnAdd, btnEdit, btnDelete})
        Button->move(GroupBox1->width() - 89, Button->y());
    lstEvents->resize(GroupBox1->width() - 200, GroupBox1->height() - 39);
}

void TfrmMain::SelectFound(int32_t Month, TEventItem *Item) {
    // The flag is set while the month changes, so rgpMonthClick, if it runs, keeps the search
    // position.
    FSelectingFound = true;
    rgpMonth->SetItemIndex(Month - 1);
    // The row is the found anniversary's position in its month, which matches the list box after
    // the rebuild.
    lstEvents->SetItemIndex(EventsList->Months[Month]->IndexOf(Item));
    FSelectingFound = false;
    EnableControls();
}

bool TfrmMain::event(QEvent *Event) {
    // The base handler still runs for every event, activation included.
    if (Event->type() == QEvent::WindowActivate)
        ui::RunGuarded([this] { FormActivate(); });
    return QMainWindow::event(Event);
}

void TfrmMain::resizeEvent(QResizeEvent *Event) {
    // The base handler runs first, so width() and height() already hold the new size.
    QMainWindow::resizeEvent(Event);
    ui::RunGuarded([this] { FormResize(); });
}

// Refused unless FormCloseQuery lets the close go on; a failure there keeps the window open.
void TfrmMain::closeEvent(QCloseEvent *Event) {
    bool CanClose = true;
    // The window closes only when the guarded call succeeds and FormCloseQuery leaves CanClose
    // true.
    Event->setAccepted(ui::RunGuarded([&] { FormCloseQuery(CanClose); }) && CanClose);
}

} // namespace tolbrane
