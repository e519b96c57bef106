// The main window's list files: New, Open, Save, Save As, the save question and drops.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <sys/stat.h>

#include "mainfixture.h"

namespace {

class MainFilesTest : public MainFixture {
protected:
    // The base SetUp comes first, then the named list is written and stored as the last used file
    // before Create, so the new window opens it. Every test here starts with that two-entry list
    // shown and unchanged.
    void SetUp() override {
        MainFixture::SetUp();
        Named = LastUsedList({{6, 1, "Named one"}, {6, 2, "Named two"}}, "named.EVT");
        Create();
        Show();
    }
    QString Caption() const { return Main->windowTitle(); }
    // The ASSERT stops the helper before it indexes past the recorded messages. Index counts the
    // boxes in the order they came up, so 0 is the first question or notice of the test.
    void ExpectMessage(size_t Index, const QString &Text, const char *Title,
                       ui::TMsgDlgButtons Buttons) {
        ASSERT_GT(Messages().size(), Index);
        EXPECT_EQ(Messages()[Index].Text, Text);
        EXPECT_EQ(Messages()[Index].Title, Title);
        EXPECT_EQ(Messages()[Index].Buttons, Buttons);
    }
    // The three buttons that every save question in these tests offers.
    static constexpr ui::TMsgDlgButtons YesNoCancel = ui::mbYes | ui::mbNo | ui::mbCancel;

    // The whole path of the list that SetUp writes, which is also what the Startup LoadFile
    // setting holds.
    std::string Named;
};

TEST_F(MainFilesTest, WithoutChangesNothingIsAsked) {
    // Answers are used in the order they are queued: the empty file answer cancels the Open
    // dialog, and Ok closes the one error box the drop brings up.
    ui::testing::QueueFileAnswer(std::nullopt);
    ui::testing::QueueAnswer(ui::mrOk);
    Main->mnuFOpen->trigger();
    // The drop passes a name that is not a list file, so it ends in the rejection box. Because the
    // list is unchanged, no save question comes before it, before New or before close.
    Drop({QString::fromStdString(Dir.File("other.txt"))});
    Main->mnuFNew->trigger();
    EXPECT_EQ(Caption(), "Anniversaries List - (Untitled)");
    EXPECT_TRUE(Main->close());
    ASSERT_EQ(Messages().size(), 1u); // the drop's rejection only
    EXPECT_TRUE(Messages()[0].Text.endsWith("Tolbrane anniversaries list file."));
    EXPECT_EQ(Messages()[0].Buttons, ui::mbOK);
}

// Save As is cancelled from inside the save question, and the test expects the pending command to
// stop with the change kept and the list still marked modified.
TEST_F(MainFilesTest, YesOnAnUntitledListThenCancelledSaveAsKeepsEverything) {
    Main->mnuFNew->trigger();
    Change();
    // Yes to the question, then an empty file answer to cancel the Save As dialog that a list
    // without a name needs.
    ui::testing::QueueAnswer(ui::mrYes);
    ui::testing::QueueFileAnswer(std::nullopt);
    Main->mnuFNew->trigger();
    ExpectMessage(0, "Save changes to\n\n(Untitled)", "Confirm", YesNoCancel);
    // Each question is expected to beep once with the value 64.
    EXPECT_EQ(Beeps(), std::vector<unsigned>{64});
    EXPECT_EQ(ui::testing::FileDialogs().size(), 1u);
    EXPECT_EQ(Lines(), QStringList({"9 - Changed  "}));
    EXPECT_TRUE(EventsList->Modified);

    // Closing works the same way: Yes followed by a cancelled Save As refuses the close. A Cancel
    // refuses it as well. That gives three questions in all, counting the one from New.
    ui::testing::QueueAnswer(ui::mrYes);
    ui::testing::QueueFileAnswer(std::nullopt);
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());
    ui::testing::QueueAnswer(ui::mrCancel);
    EXPECT_FALSE(Main->close());
    EXPECT_EQ(Messages().size(), 3u);
}

// A named list is saved to its own file without a file dialog when the answer is Yes. Later, No
// lets close go ahead without writing the second change.
TEST_F(MainFilesTest, YesOnANamedListSavesAndNoDropsTheChanges) {
    Change();
    ui::testing::QueueAnswer(ui::mrYes);
    Main->mnuFNew->trigger();
    ExpectMessage(0, QString::fromStdString("Save changes to\n\n" + Named), "Confirm", YesNoCancel);
    EXPECT_NE(testutil::ReadFile(Named).find("EventText=Changed"), std::string::npos);
    EXPECT_EQ(Caption(), "Anniversaries List - (Untitled)");

    Change();
    ui::testing::QueueAnswer(ui::mrNo);
    EXPECT_TRUE(Main->close());
    // This holds when the window has closed, the list is no longer marked changed, or both.
    EXPECT_FALSE(EventsList->Modified && Main->isVisible());
}

// With the file set read-only, Yes to the save question has to lead to the read-only notice
// (message 1, after the question at 0) and then to Save As. Both boxes beep. The original bytes
// stay as they were, and the copy gets the change.
TEST_F(MainFilesTest, AReadOnlyFileIsDivertedToSaveAsAndNeverWritten) {
    ::chmod(Named.c_str(), 0444);
    const std::string Before = testutil::ReadFile(Named);
    const std::string Copy = Dir.File("copy.EVT");
    Change();
    ui::testing::QueueAnswer(ui::mrYes);
    ui::testing::QueueAnswer(ui::mrOk);
    ui::testing::QueueFileAnswer(QString::fromStdString(Copy));
    Main->mnuFNew->trigger();
    ExpectMessage(1, "This is a read-only file.  Please save to a different file name.", "Warning",
                  ui::mbOK);
    EXPECT_EQ(Beeps(), (std::vector<unsigned>{64, 64}));
    EXPECT_EQ(testutil::ReadFile(Named), Before);
    EXPECT_NE(testutil::ReadFile(Copy).find("EventText=Changed"), std::string::npos);
    EXPECT_EQ(Caption(), "Anniversaries List - (Untitled)");

    // File > Save on the read-only file, changed or not: the notice, then Save As.
    ui::testing::Reset();
    // The records are reset and the file is reloaded unchanged. File > Save on a read-only file
    // still shows the notice and then opens Save As, which is cancelled here so the file stays
    // untouched.
    EventsList->LoadFromFile(Named);
    ui::testing::QueueAnswer(ui::mrOk);
    ui::testing::QueueFileAnswer(std::nullopt);
    Main->mnuFSave->trigger();
    ExpectMessage(0, "This is a read-only file.  Please save to a different file name.", "Warning",
                  ui::mbOK);
    EXPECT_EQ(ui::testing::FileDialogs().size(), 1u);
    EXPECT_EQ(testutil::ReadFile(Named), Before);
}

// When No is given and the file choice that follows is cancelled, the changed list stays. Its
// three lines are the two named entries plus the added day 9.
TEST_F(MainFilesTest, NoThenACancelledOpenOrARejectedDropKeepsTheChangedList) {
    Change();
    ui::testing::QueueAnswer(ui::mrNo);
    ui::testing::QueueFileAnswer(std::nullopt);
    Main->mnuFOpen->trigger();
    EXPECT_TRUE(EventsList->Modified);
    EXPECT_EQ(Lines().size(), 3);

    // The drop asks its own question first. The messages are then 0 (Open's question), 1 (the
    // drop's question) and 2 (the rejection). A Cancel at close makes the fourth.
    ui::testing::QueueAnswer(ui::mrNo);
    ui::testing::QueueAnswer(ui::mrOk);
    Drop({"/elsewhere/notes.txt"});
    ExpectMessage(2, "notes.txt\n\nThis is not a valid Tolbrane anniversaries list file.", "Error",
                  ui::mbOK);
    EXPECT_TRUE(EventsList->Modified);
    EXPECT_EQ(Lines().size(), 3);

    ui::testing::QueueAnswer(ui::mrCancel);
    EXPECT_FALSE(Main->close());
    EXPECT_EQ(Messages().size(), 4u);
}

// A lower-case .evt name opens. The test expects the selection to be cleared, Print to be enabled
// and Edit to be disabled, because nothing is selected.
TEST_F(MainFilesTest, OpenTakesListFilesInAnyLetterCaseAndRefusesOthers) {
    const std::string Small = Dir.File("small.evt");
    testutil::WriteListFile(Small, {{6, 4, "From small"}});
    Main->lstEvents->SetItemIndex(0);
    ui::testing::QueueFileAnswer(QString::fromStdString(Small));
    Main->mnuFOpen->trigger();
    EXPECT_EQ(Caption(), "Anniversaries List - small.evt");
    EXPECT_EQ(Lines(), QStringList({"4 - From small  "}));
    EXPECT_EQ(Main->lstEvents->ItemIndex(), -1);
    EXPECT_TRUE(Main->mnuFPrint->isEnabled());
    EXPECT_FALSE(Main->btnEdit->isEnabled());

    // The first recorded dialog carries the settings that Open asks for: one filter for data
    // files, the program folder with a trailing slash as the starting place, and both file and
    // path required to exist.
    const auto &Asked = ui::testing::FileDialogs().at(0);
    EXPECT_EQ(Asked.DialogKind, ui::TFileDialog::Kind::Open);
    EXPECT_EQ(Asked.Title, "");
    EXPECT_EQ(Asked.Filter, "Tolbrane Data File|*.EVT");
    EXPECT_EQ(Asked.DefaultExt, "EVT");
    EXPECT_EQ(Asked.InitialDir, QString::fromStdString(ProgramFolder.string() + "/"));
    EXPECT_TRUE(Asked.FileMustExist);
    EXPECT_TRUE(Asked.PathMustExist);

    // A name that contains .EVT but ends in .txt is refused, and the list that was shown before
    // stays.
    ui::testing::QueueFileAnswer(QString::fromStdString(Dir.File("notes.EVT.txt")));
    ui::testing::QueueAnswer(ui::mrOk);
    Main->mnuFOpen->trigger();
    ExpectMessage(0, "notes.EVT.txt\n\nThis is not a valid TolBrane anniversaries list file.",
                  "Error", ui::mbOK);
    EXPECT_EQ(Caption(), "Anniversaries List - small.evt");
}

// Save writes to the list's own name again, even after the file has been deleted, and it opens no
// dialog.
TEST_F(MainFilesTest, SaveRewritesTheFileAndSaveAsTakesAnyName) {
    std::filesystem::remove(Named);
    Main->mnuFSave->trigger();
    EXPECT_NE(testutil::ReadFile(Named).find("EventText=Named two"), std::string::npos);
    EXPECT_TRUE(ui::testing::FileDialogs().empty());

    // Save As accepts a .txt name and clears the selection (index 1 before). The file it writes
    // still holds the list's entries.
    const std::string Other = Dir.File("plain.txt");
    Main->lstEvents->SetItemIndex(1);
    ui::testing::QueueFileAnswer(QString::fromStdString(Other));
    Main->mnuFSaveAs->trigger();
    EXPECT_EQ(Caption(), "Anniversaries List - plain.txt");
    EXPECT_NE(testutil::ReadFile(Other).find("EventText=Named one"), std::string::npos);
    EXPECT_EQ(Main->lstEvents->ItemIndex(), -1);
    const auto &Asked = ui::testing::FileDialogs().at(0);
    EXPECT_EQ(Asked.DialogKind, ui::TFileDialog::Kind::Save);
    EXPECT_EQ(Asked.Title, "Save as...");
    EXPECT_EQ(Asked.Filter, "Tolbrane Data Files|*.EVT|All Files|*.*");
    EXPECT_EQ(Asked.DefaultExt, "EVT");
    EXPECT_TRUE(Asked.OverwritePrompt);
    EXPECT_TRUE(Asked.NoReadOnlyReturn);

    // The file that Save As accepted is still refused by Open, so the list-file check is only part
    // of opening.
    ui::testing::QueueFileAnswer(QString::fromStdString(Other));
    ui::testing::QueueAnswer(ui::mrOk);
    Main->mnuFOpen->trigger();
    ExpectMessage(0, "plain.txt\n\nThis is not a valid TolBrane anniversaries list file.", "Error",
                  ui::mbOK);
}

// Without a name, Save acts as Save As. The caption and the file on disk both take the chosen
// name.
TEST_F(MainFilesTest, SaveOnAnUntitledListAsksForAName) {
    Main->mnuFNew->trigger();
    const std::string Target = Dir.File("fresh.EVT");
    ui::testing::QueueFileAnswer(QString::fromStdString(Target));
    Main->mnuFSave->trigger();
    EXPECT_EQ(Caption(), "Anniversaries List - fresh.EVT");
    EXPECT_TRUE(std::filesystem::exists(Target));
}

// Lists from editors of other systems: CRLF lines, with or without a UTF-8 byte-order mark
// before the first section. Every month opens, and a save writes each section once, keeps the
// mark first and the sections the program does not know as they were, and ends its own lines
// as the file's other lines end.
TEST_F(MainFilesTest, AnEditorsCrlfListOpensWholeAndSavesInItsOwnKind) {
    // An unknown section with a comment line and a value that has a trailing space. The save has
    // to carry it over byte for byte.
    const std::string Foreign = "[Notes]\r\n; typed by hand\r\nowner = me \r\n";
    // Counts occurrences of Part. The search restarts one byte after each find, so overlapping
    // matches would also be counted.
    const auto Count = [](const std::string &Text, const std::string &Part) {
        size_t Found = 0;
        for (size_t Pos = Text.find(Part); Pos != std::string::npos; Pos = Text.find(Part, Pos + 1))
            ++Found;
        return Found;
    };
    // Two passes over the same content: one with no mark and one with the three-byte mark in
    // front.
    for (const std::string Mark : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(Mark.empty() ? "without a mark" : "with a mark");
        const std::string File = Dir.File(Mark.empty() ? "plain.EVT" : "marked.EVT");
        testutil::WriteFile(File, Mark +
                                      "[January]\r\nNumberOfItems=2\r\n1=A0001\r\n2=A0002\r\n"
                                      "[A0001]\r\nDayNumber=3\r\nEventText=Old three\r\n"
                                      "[A0002]\r\nDayNumber=8\r\nEventText=Old eight\r\n" +
                                      Foreign);
        // The list's two entries are in January, so month 1 is chosen after each open.
        const auto Open = [&] {
            ui::testing::QueueFileAnswer(QString::fromStdString(File));
            Main->mnuFOpen->trigger();
            ChooseMonth(1);
        };
        Open();
        EXPECT_EQ(Lines(), QStringList({"3 - Old three  ", "8 - Old eight  "}));
        // The dialog is opened through Add with day 5, so a save writes sections the program
        // generated itself.
        WhenDialogOpens([&] {
            FillDialog("5", "Added five", "");
            QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(Main->btnAdd, Qt::LeftButton);
        Main->mnuFSave->trigger();

        const std::string Saved = testutil::ReadFile(File);
        // The saved file has to start with the mark (if any) followed by the unknown section, word
        // for word, even though that section came last in the file that was read.
        EXPECT_EQ(Saved.substr(0, Mark.size() + Foreign.size()), Mark + Foreign);
        // Mark.size() / 3 is 0 for the empty mark and 1 for the three-byte mark, so the mark
        // appears exactly as often as it was written.
        EXPECT_EQ(Count(Saved, "\xEF\xBB\xBF"), Mark.size() / 3);
        EXPECT_EQ(Count(Saved, "[January]"), 1u);
        EXPECT_EQ(Count(Saved, "EventText=Old three\r\n"), 1u);
        // Equal counts of "\n" and "\r\n" rule out a bare LF. The next check, on "\r", rules out a
        // bare CR.
        EXPECT_EQ(Count(Saved, "\n"), Count(Saved, "\r\n")) << "every line ends in CRLF";
        EXPECT_EQ(Count(Saved, "\r"), Count(Saved, "\r\n")) << "every line ends in CRLF";

        // After New, opening the file again shows all three entries sorted by day, and no box
        // comes up.
        Main->mnuFNew->trigger();
        Open();
        EXPECT_EQ(Lines(), QStringList({"3 - Old three  ", "5 - Added five  ", "8 - Old eight  "}));
        EXPECT_TRUE(Messages().empty());
    }
}

// Only the first dropped name is loaded. The second.EVT file is never created, so any attempt to
// read it would show up.
TEST_F(MainFilesTest, ADropOpensOnlyTheFirstFileTakenWhole) {
    std::filesystem::path Deep = Dir.Path();
    // Adds 41 characters per step (a separator and 40 letters) until the path is at least 300
    // long. For example, a 60-character base gets 7 steps and reaches 347.
    while (Deep.string().size() < 300)
        Deep /= std::string(40, 'd');
    std::filesystem::create_directories(Deep);
    const std::string Long = (Deep / "Dropped.EVT").string();
    testutil::WriteListFile(Long, {{6, 7, "Dropped"}});
    ui::testing::QueueAnswer(ui::mrOk);
    Drop({QString::fromStdString(Long), QString::fromStdString(Dir.File("second.EVT"))});
    ExpectMessage(0,
                  "You have specified more than one file to load.  Only the first file name "
                  "received will be loaded.",
                  "Error", ui::mbOK);
    EXPECT_EQ(Beeps(), std::vector<unsigned>{64});
    EXPECT_EQ(Caption(), "Anniversaries List - Dropped.EVT");
    // The list keeps the dropped name in full, however long it is.
    EXPECT_EQ(EventsList->FileName, Long);
    EXPECT_EQ(Lines(), QStringList({"7 - Dropped  "}));
}

// Siblings whose names differ only in case: the file of the spelling the user gave is read,
// written and stored for the next start, whichever way its name came. The command line's name
// shows in capitals.
TEST_F(MainFilesTest, TheFileOfTheGivenSpellingIsOpenedAndSavedBeforeASiblingInOtherCase) {
    // Two folders whose names differ only in case. Each holds a list with a name that also differs
    // only in case, so on a case-sensitive disk both exist side by side.
    const std::string Given = Dir.File("Foo/list.evt");
    const std::string Sibling = Dir.File("FOO/LIST.EVT");
    // A new start, after the old window has written its settings.
    const auto Start = [this](const QStringList &Arguments, const std::string &LoadFile = {}) {
        Destroy();
        if (!LoadFile.empty())
            WriteSetting("Startup", "LoadFile", LoadFile);
        Create(Arguments);
        Show();
    };
    // For each way of naming the file there is an expected caption: the command-line forms show in
    // capitals and the others show as given.
    const struct {
        const char *What;
        std::function<void()> Open;
        const char *Caption;
    } Cases[] = {
        {"command line", [&] { Start({"Foo/list.evt"}); }, "LIST.EVT"},
        {"command line, whole path", [&] { Start({QString::fromStdString(Given)}); }, "LIST.EVT"},
        {"last used", [&] { Start({}, Given); }, "list.evt"},
        {"Open",
         [&] {
             ui::testing::QueueFileAnswer(QString::fromStdString(Given));
             Main->mnuFOpen->trigger();
         },
         "list.evt"},
        {"drop", [&] { Drop({QString::fromStdString(Given)}); }, "list.evt"},
    };
    // Each case rebuilds both folders and marks the sibling read-only. A save that touched the
    // sibling would therefore either bring up the read-only notice or change its bytes.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        for (const char *Folder : {"Foo", "FOO"}) {
            std::filesystem::remove_all(Dir.Path() / Folder);
            std::filesystem::create_directory(Dir.Path() / Folder);
        }
        testutil::WriteListFile(Given, {{6, 1, "The one named"}});
        testutil::WriteListFile(Sibling, {{6, 1, "Its sibling"}});
        ::chmod(Sibling.c_str(), 0444);
        const std::string SiblingBefore = testutil::ReadFile(Sibling);
        ui::testing::Reset();

        Case.Open();
        EXPECT_EQ(Caption(), QString("Anniversaries List - ") + Case.Caption);
        EXPECT_EQ(Lines(), QStringList({"1 - The one named  "}));
        Change();
        Main->mnuFSave->trigger();
        EXPECT_TRUE(Messages().empty()) << "the sibling's protection is not the named file's";
        EXPECT_NE(testutil::ReadFile(Given).find("EventText=Changed"), std::string::npos);
        EXPECT_EQ(testutil::ReadFile(Sibling), SiblingBefore);
        Destroy();
        // After the end of the program, the stored last-used file is Given's whole path, for the
        // relative command-line form as well.
        EXPECT_EQ(Setting("Startup", "LoadFile"), Given);

        // A window over the usual named list is made again, so the next case's Start and the final
        // TearDown each have a window to destroy.
        WriteSetting("Startup", "LoadFile", Named);
        Create();
        Show();
    }
}

TEST_F(MainFilesTest, OnlyFilesFindADropTarget) {
    QMimeData Data;
    // A URL that is not a local file has to be turned away at drag-enter, so no drop follows.
    Data.setUrls({QUrl("https://example.org/list.EVT")});
    QDragEnterEvent Enter(QPoint(50, 50), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Main, &Enter);
    EXPECT_FALSE(Enter.isAccepted());
}

TEST_F(MainFilesTest, AFailedSaveInTheCloseQuestionKeepsTheWindowOpen) {
    const std::filesystem::path Blocked = Dir.Path() / "blocked.EVT";
    // A folder sits where the file would go, so writing to it fails.
    std::filesystem::create_directory(Blocked);
    Main->mnuFNew->trigger();
    Change();
    ui::testing::QueueAnswer(ui::mrYes);
    ui::testing::QueueFileAnswer(QString::fromStdString(Blocked.string()));
    bool CanClose = true;
    // FormCloseQuery is called directly, with no event loop around it, so the failed write reaches
    // the caller as an exception. The list stays changed and the window stays shown.
    EXPECT_THROW(Main->FormCloseQuery(CanClose), std::exception);
    EXPECT_TRUE(EventsList->Modified);
    EXPECT_TRUE(Main->isVisible());
}

// The error box comes where the window is closed or the file dropped, and the list stays.
TEST_F(MainFilesTest, AFailedSaveOnClosingOrOnADropIsShownAndKeepsTheChangedList) {
    const std::string Blocked = (Dir.Path() / "blocked.EVT").string();
    std::filesystem::create_directory(Blocked);
    Main->mnuFNew->trigger();
    Change();
    // The error box text that both the close and the drop are expected to show.
    const QString Refusal = QString::fromStdString("Unable to write to " + Blocked);
    ui::testing::QueueAnswer(ui::mrYes);
    ui::testing::QueueFileAnswer(QString::fromStdString(Blocked));
    ui::testing::QueueAnswer(ui::mrOk);
    // Yes, then the blocked name in Save As, then Ok to the error box. The close is refused, and
    // the error box is message 1.
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());
    ExpectMessage(1, Refusal, "Error", ui::mbOK);

    // The drop's question names the blocked path, which is the name the failed Save As left on the
    // list. Yes brings the same error again, with four messages in all and nothing written into
    // the folder.
    ui::testing::QueueAnswer(ui::mrYes);
    ui::testing::QueueAnswer(ui::mrOk);
    Drop({QString::fromStdString(Named)});
    ExpectMessage(2, QString::fromStdString("Save changes to\n\n" + Blocked), "Confirm",
                  YesNoCancel);
    ExpectMessage(3, Refusal, "Error", ui::mbOK);
    EXPECT_EQ(Messages().size(), 4u);
    EXPECT_TRUE(EventsList->Modified);
    EXPECT_EQ(Lines(), QStringList({"9 - Changed  "}));
    EXPECT_TRUE(std::filesystem::is_empty(Blocked));
}

// The names the open file dialog lists in its folder.
QStringList Listed(QFileDialog *Dialog) {
    // Reads the file model that the non-native dialog owns, at the folder it shows. The model
    // fills in asynchronously, so callers wait until a name appears. Sorting keeps the joined
    // result independent of load order.
    auto *Model = Dialog->findChild<QFileSystemModel *>();
    const QModelIndex Folder = Model->index(Dialog->directory().absolutePath());
    QStringList Names;
    for (int Row = 0; Row < Model->rowCount(Folder); ++Row)
        Names << Model->fileName(Model->index(Row, 0, Folder));
    Names.sort();
    return Names;
}

// Files of several kinds are placed in the program folder, where the dialog opens.
TEST_F(MainFilesTest, TheRealSaveDialogListsAllFilesAndRefusesAMissingFolder) {
    for (const char *Name : {"README", "notes.txt", "other.evt"})
        testutil::WriteFile(ProgramFolder / Name, "");
    // With the hooks off, the real QFileDialog runs its own modal loop. The zero-delay timer below
    // therefore runs inside that loop and drives the dialog.
    ui::testing::EnableHooks(false);
    QString DataFiles, AllFiles;
    QString Refusal;
    bool StayedOpen = false;
    QTimer::singleShot(0, [&] {
        auto *Dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Listed(Dialog).isEmpty(); }));
        DataFiles = Listed(Dialog).join(',');
        // Down in the file-type box moves to the second filter, All Files. The wait for more than
        // three names covers the model reloading.
        auto *Types = Dialog->findChild<QComboBox *>("fileTypeCombo");
        Types->setFocus();
        QTest::keyClick(Types, Qt::Key_Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(Dialog).size() > 3; }));
        AllFiles = Listed(Dialog).join(',');
        // A name in a folder that does not exist has to bring up a refusal box and leave the
        // dialog open. The name "fresh" then has to be accepted, with the default extension added.
        Refusal = TypeAndAccept(Dialog, QStringLiteral("missing/list.EVT"));
        StayedOpen = Dialog->isVisible();
        TypeAndAccept(Dialog, QStringLiteral("fresh"));
        if (Dialog->isVisible()) {
            ADD_FAILURE() << "the dialog refused a fresh name";
            Dialog->reject();
        }
    });
    Main->mnuFSaveAs->trigger();
    // The hooks are only switched back on after the modal dialog has returned.
    ui::testing::EnableHooks(true);
    EXPECT_EQ(DataFiles.toStdString(), "other.evt");
    // All Files also shows the settings file, which the fixture's sandbox keeps in the program
    // folder.
    EXPECT_EQ(AllFiles.toStdString(), "README,Tolbrane.INI,notes.txt,other.evt");
    EXPECT_TRUE(Refusal.startsWith(QString::fromStdString(ProgramFolder.string()) + "/missing\n"))
        << Refusal.toStdString();
    EXPECT_TRUE(StayedOpen);
    EXPECT_EQ(Caption(), "Anniversaries List - fresh.EVT");
    EXPECT_NE(
        testutil::ReadFile((ProgramFolder / "fresh.EVT").string()).find("EventText=Named one"),
        std::string::npos);
}

} // namespace
