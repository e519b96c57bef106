// Where the main window saves to: a write-protected folder, names that are no regular file, and
// a list that another program holds a lock on.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <sys/stat.h>

#include "heldlock.h"
#include "mainfixture.h"
#include "writeprotect.h"

namespace {

// Tests of the main window's save targets; FailureOf returns the text of the message that a
// failing menu command raises.
class SaveTargetsTest : public MainFixture {
protected:
    // What the user is shown when the menu command fails.
    QString FailureOf(QAction *Command) {
        // The queued OK answers the single message box the failure raises, so the command returns
        // instead of waiting on a modal box.
        ui::testing::QueueAnswer(ui::mrOk);
        const size_t Before = Messages().size();
        Command->trigger();
        // Comparing the message count with the count from before the command keeps an older
        // message from being read as this one; if no message was added, an empty string is
        // returned, so a command that succeeded quietly fails the caller's check.
        return Messages().size() > Before ? Messages().back().Text : QString();
    }
};

// The list and the settings file beside the program, in a folder the user may not write to.
TEST_F(SaveTargetsTest, AWriteProtectedFolderKeepsItsFilesSavableAndSaveAsRefusesThem) {
    const std::string List = (ProgramFolder / "home.EVT").string();
    testutil::WriteListFile(List, {{6, 1, "Kept"}});
    WriteSetting("Startup", "LoadFile", List);
    Create();
    Show();
    // The folder is protected only after the forms have loaded the list and the settings; a
    // non-empty Failure() means protection could not be set, and the test is skipped.
    const testutil::WriteProtectedFolder Protected(Dir.Path(), ProgramFolder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();
    // The inode recorded before the save shows afterwards that Save rewrote the same file rather
    // than putting a new file in its place.
    struct stat Before {};
    ::stat(List.c_str(), &Before);

    Change();
    Main->mnuFSave->trigger();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(EventsList->Modified);
    TEventsList Saved;
    Saved.LoadFromFile(List);
    EXPECT_EQ(Saved.Months[6]->Count, 2);
    struct stat After {};
    ::stat(List.c_str(), &After);
    EXPECT_EQ(After.st_ino, Before.st_ino);

    // With the hooks off, Save As shows the real file dialog, which the zero-timer callback finds
    // as the active modal widget; the hooks are turned back on once the trigger returns.
    ui::testing::EnableHooks(false);
    QString Refusal;
    bool StayedOpen = false;
    QTimer::singleShot(0, [&] {
        auto *Dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Refusal = TypeAndAccept(Dialog, QStringLiteral("home.EVT"));
        // The dialog must still be visible after the protected name is accepted, which shows the
        // refusal kept it open.
        StayedOpen = Dialog->isVisible();
        Dialog->reject();
    });
    Main->mnuFSaveAs->trigger();
    ui::testing::EnableHooks(true);
    EXPECT_EQ(Refusal.toStdString(),
              "home.EVT\nThis file is write-protected.\nUse a different file name. [Save as...]");
    EXPECT_TRUE(StayedOpen);

    // Destroying the forms still writes the settings file beside the program, even though its
    // folder is protected.
    Main->move(40, 30);
    Destroy();
    EXPECT_EQ(Setting("FormPosition", "Left"), "40");
    EXPECT_EQ(Setting("Startup", "LoadFile"), List);
}

TEST_F(SaveTargetsTest, SavingOverAFifoOrAFolderIsRefusedAndChangesNothing) {
    const std::filesystem::path Fifo = Dir.Path() / "pipe.EVT";
    const std::filesystem::path Folder = Dir.Path() / "folder.EVT";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(Folder);
    Create();
    Show();
    // For each target, opening it loads no events, and saving after a change must fail with the
    // plain write error and leave Modified set; the flag is then cleared by hand before the next
    // target.
    for (const std::filesystem::path &Target : {Fifo, Folder}) {
        SCOPED_TRACE(Target.string());
        ui::testing::QueueFileAnswer(QString::fromStdString(Target.string()));
        Main->mnuFOpen->trigger();
        EXPECT_EQ(EventsList->EventCount(), 0);
        Change();
        EXPECT_EQ(FailureOf(Main->mnuFSave),
                  QString::fromStdString("Unable to write to " + Target.string()));
        EXPECT_TRUE(EventsList->Modified);
        EventsList->Modified = false;
    }
    // The failed saves must neither replace the fifo nor put anything inside the folder.
    EXPECT_TRUE(std::filesystem::is_fifo(Fifo));
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

TEST_F(SaveTargetsTest, AListLockedByAnotherProgramOpensAndItsSaveIsRefusedUnchanged) {
    const std::string List = Dir.File("home.EVT");
    testutil::WriteListFile(List, {{6, 1, "Kept"}});
    const std::string Before = testutil::ReadFile(List);
    // An exclusive lock is held on the list for the rest of the test; the list still opens with
    // its one event.
    const testutil::HeldLock Other(List, LOCK_EX);
    ASSERT_TRUE(Other.Held());
    Create();
    Show();
    ui::testing::QueueFileAnswer(QString::fromStdString(List));
    Main->mnuFOpen->trigger();
    EXPECT_EQ(EventsList->EventCount(), 1);
    Change();
    EXPECT_EQ(FailureOf(Main->mnuFSave),
              QString::fromStdString("Unable to write to " + List +
                                     ": another program is using it. Nothing was changed."));
    EXPECT_TRUE(EventsList->Modified);
    // The file's bytes must match what was written before, so the refused save wrote nothing.
    EXPECT_EQ(testutil::ReadFile(List), Before);
    EventsList->Modified = false;
}

} // namespace
