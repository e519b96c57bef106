// Writes pictures of the main window and the add/edit dialog into the build folder, for
// anyone to look at: BUILD_DIR/screenshots/main.png, main-menu.png and aeevent.png.
#include <QMenu>
#include <QMenuBar>

#include "mainfixture.h"

namespace {

using MainScreenshot = MainFixture;

// create_directories does nothing if the folder is already there, so every call can ask for it.
std::filesystem::path ShotFolder() {
    const std::filesystem::path Folder = std::filesystem::path(BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(Folder);
    return Folder;
}

void Save(QWidget *Widget, const char *Name) {
    const QString File = QString::fromStdString((ShotFolder() / Name).string());
    // grab renders the widget as it stands now; a failed save reports the file it tried.
    EXPECT_TRUE(Widget->grab().save(File)) << File.toStdString();
}

TEST_F(MainScreenshot, MainWindowAndAddEditDialog) {
    LastUsedList({{6, 3, "Grandmother's birthday", 1931},
                  {6, 3, "Wedding anniversary of Anne and Peter", 1989},
                  {6, 14, "Flag day"},
                  {6, 21, "Midsummer party at the lake house, bring food", 2010},
                  {6, 30, "End of the school year"}});
    Create();
    Show();
    ClickRow(1);
    Save(Main, "main.png");

    // The month submenu is made the active item and popped up beside the menu. processEvents lets
    // both paint before they are grabbed, and they are hidden child first.
    Main->mnuEvent->popup(Main->mapToGlobal(QPoint(180, 20)));
    Main->mnuEvent->setActiveAction(Main->mnuEMonth->menuAction());
    Main->mnuEMonth->popup(Main->mapToGlobal(QPoint(330, 30)));
    QApplication::processEvents();
    Save(Main->mnuEvent, "main-menu.png");
    Save(Main->mnuEMonth, "main-month-menu.png");
    Save(Main->mnuFile, "main-file-menu.png");
    Main->mnuEMonth->hide();
    Main->mnuEvent->hide();

    // The dialog is modal, so the picture is taken from a callback that runs once the dialog is
    // open; the double-click on row 1 opens it for editing.
    WhenDialogOpens([&] { Save(AEEvent, "aeevent.png"); });
    DoubleClickRow(1);
}

} // namespace
