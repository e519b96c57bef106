// The configuration program's main window: one month of the anniversaries list at a time.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

#include "ui/filedlg.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class TEventItem;

namespace ui {
class TListBox;
class TRadioGroup;
} // namespace ui

namespace tolbrane {

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Arguments: the command-line words after the program's own path. Stores the window in
    // frmMain, builds the controls and runs FormCreate.
    explicit TfrmMain(const QStringList &Arguments);
    // Runs FormDestroy; a failure there is reported like any other unexpected error.
    ~TfrmMain() override;

    // Controls.
    QGroupBox *GroupBox1 = nullptr;
    ui::TRadioGroup *rgpMonth = nullptr;
    ui::TListBox *lstEvents = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    ui::TFileDialog OpenDialog1{ui::TFileDialog::Kind::Open};
    ui::TFileDialog SaveDialog1{ui::TFileDialog::Kind::Save};

    // Menu bar.
    QMenu *mnuFile = nullptr;
    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSaveAs = nullptr;
    QAction *mnuFPrinterSetup = nullptr;
    QAction *mnuFPrint = nullptr;
    QAction *mnuFExit = nullptr;
    QMenu *mnuSearch = nullptr;
    QAction *mnuSFind = nullptr;
    QAction *mnuSFindNext = nullptr;
    QMenu *mnuView = nullptr;
    QAction *mnuVForthcomingEvents = nullptr;
    QMenu *mnuEvent = nullptr;
    QMenu *mnuEMonth = nullptr;
    QAction *January1 = nullptr;
    QAction *February1 = nullptr;
    QAction *March1 = nullptr;
    QAction *April1 = nullptr;
    QAction *May1 = nullptr;
    QAction *June1 = nullptr;
    QAction *July1 = nullptr;
    QAction *August1 = nullptr;
    QAction *September1 = nullptr;
    QAction *October1 = nullptr;
    QAction *November1 = nullptr;
    QAction *December1 = nullptr;
    QAction *mnuEAdd = nullptr;
    QAction *mnuEEdit = nullptr;
    QAction *mnuEDelete = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOStartonCurrentMonth = nullptr;
    QAction *mnuOReminder = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHHelpTopics = nullptr;
    QAction *mnuHAbout = nullptr;

    // The twelve Month items, January first; an item's Tag (its data) is its month.
    std::array<QAction *, 12> MonthItems() const;
    // The shown month, 1 to 12: the radio group's index plus 1.
    int32_t ShownMonth() const;

    // Month view and editing (main.cpp).
    void BuildEventsListForMonth(int32_t Month);
    // After an add, edit or delete: the list is marked changed, the month shown again with Row
    // selected.
    void MonthChanged(int32_t Month, int Row);
    void EnableControls();
    void rgpMonthClick();
    void mnuMonthClick(QAction *Sender);
    void lstEventsClick();
    void lstEventsDblClick();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void mnuOStartonCurrentMonthClick();
    void mnuFExitClick();
    void FormResize();
    // Brings a found anniversary into view without touching the search position.
    void SelectFound(int32_t Month, TEventItem *Item);

    // List files, command line, drops, settings and help (mainfiles.cpp).
    void FormCreate();
    void FormActivate();
    void FormCloseQuery(bool &CanClose);
    void FormDestroy();
    void mnuFNewClick();
    void mnuFOpenClick();
    void mnuFSaveClick();
    void mnuFSaveAsClick();
    bool SaveAs();
    bool QuerySaveChanges();
    // Files: the local paths of one drop, in the order the drop lists them.
    void WMDropFiles(const QStringList &Files);
    void mnuHHelpTopicsClick();

    // Commands that open the other windows (maincommands.cpp).
    void mnuSFindClick();
    void mnuSFindNextClick();
    void mnuFPrintClick();
    void mnuFPrinterSetupClick();
    void mnuOReminderClick();
    bool ReminderConfigured();
    void mnuVForthcomingEventsClick();
    void mnuHAboutClick();
    // The month change's reset of the search position to the start of Month.
    void ResetSearchPosition(int32_t Month);

protected:
    bool event(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    void CreateControls();
    void CreateMenus();
    void ConnectHandlers();
    // Caption rule: "Anniversaries List - " and the name part of the display name.
    void SetCaption();
    void Rebuild();
    // Shows the add/edit dialog for Month; true on OK.
    bool ShowEventDialog(const QString &Caption, int HelpContext);
    void ReadEventDialog(TEventItem *Item);
    bool OpenListFile(const std::string &Name, const char *Rejection);
    std::string CommandLineCandidate();

    QStringList FArguments;
    bool FFirstRun = false;
    // The list opened at start-up is to be checked for copies that saves left.
    bool FTellKeptCopies = false;
    bool FSelectingFound = false;
};

// The one main window of the run.
extern TfrmMain *frmMain;

} // namespace tolbrane
