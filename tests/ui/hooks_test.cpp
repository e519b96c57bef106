// File dialogs, help requests and the default error handling through the layer's hooks.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

#include "sandbox.h"
#include "testutil.h"
#include "ui/application.h"
#include "ui/filedlg.h"
#include "ui/help.h"
#include "ui/msgdlg.h"

namespace {

// Each test gets a fresh temporary directory and a sandbox named "Tolbrane" over it. Members are
// built in declaration order and destroyed in reverse, so the sandbox is built after Dir and is
// gone before Dir is removed.
class HooksTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    testutil::TSandbox Sandbox{Dir, "Tolbrane"};
};

// The queued answers are used in order, one for each Execute. The first is a file name, so Execute
// returns true. The nullopt acts as a cancel and returns false. With the queue empty, the third
// call returns false and is reported by TakeUnanswered. All three calls are recorded.
TEST_F(HooksTest, FileDialogsTakeQueuedAnswersAndRecordWhatTheyAsked) {
    ui::TFileDialog Dialog(ui::TFileDialog::Kind::Save);
    Dialog.Title = "Save as...";
    Dialog.Filter = "Data|*.EVT|All Files|*.*";
    Dialog.DefaultExt = "EVT";
    Dialog.InitialDir = "/some/folder";
    Dialog.OverwritePrompt = true;
    ui::testing::QueueFileAnswer(QString("/some/folder/a.EVT"));
    ui::testing::QueueFileAnswer(std::nullopt);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.FileName, "/some/folder/a.EVT");
    EXPECT_FALSE(Dialog.Execute());
    // A cancelled Execute leaves FileName as the last accepted answer.
    EXPECT_EQ(Dialog.FileName, "/some/folder/a.EVT");
    EXPECT_TRUE(ui::testing::TakeUnanswered().empty());
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(ui::testing::TakeUnanswered(),
              std::vector<QString>{QStringLiteral("the save dialog \"Save as...\"")});
    ASSERT_EQ(ui::testing::FileDialogs().size(), 3u);
    // Entry 1 is the cancelled second call. Its FileName is the one the dialog held when it was
    // asked, which is the first answer. FileMustExist was never set, so it is recorded as false.
    const auto &Asked = ui::testing::FileDialogs()[1];
    EXPECT_EQ(Asked.DialogKind, ui::TFileDialog::Kind::Save);
    EXPECT_EQ(Asked.Title, "Save as...");
    EXPECT_EQ(Asked.Filter, "Data|*.EVT|All Files|*.*");
    EXPECT_EQ(Asked.InitialDir, "/some/folder");
    EXPECT_EQ(Asked.FileName, "/some/folder/a.EVT");
    EXPECT_TRUE(Asked.OverwritePrompt);
    EXPECT_FALSE(Asked.FileMustExist);
}

// A test's sandbox fails it for a box or dialog that nothing answered, also when the test has
// cleared the records since; answered ones pass.
TEST(SandboxTest, ABoxOrDialogThatNothingAnsweredFailsTheTest) {
    // Dir is declared outside the loop so that it outlives every sandbox made over it.
    testutil::TempDir Dir;
    const auto Ask = [] {
        return ui::MessageDlg("Save the changes?", ui::TMsgDlgType::mtConfirmation,
                              ui::mbYes | ui::mbNo);
    };
    const auto Open = [] {
        ui::TFileDialog Dialog(ui::TFileDialog::Kind::Open);
        Dialog.Title = "Open list";
        return Dialog.Execute();
    };
    // Each Show brings up a box or dialog with no queued answer. Failure is the text that
    // destroying the sandbox must report.
    const struct {
        const char *What;
        std::function<void()> Show;
        const char *Failure;
    } Cases[] = {
        {"message box", [&] { Ask(); },
         "the message box \"Save the changes?\" came up with no answer queued"},
        {"records cleared since",
         [&] {
             Ask();
             ui::testing::Reset();
         },
         "the message box \"Save the changes?\" came up with no answer queued"},
        {"file dialog", [&] { Open(); },
         "the open dialog \"Open list\" came up with no answer queued"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        // The sandbox is held in an optional so that reset() can destroy it inside
        // EXPECT_NONFATAL_FAILURE. There the failure it raises on destruction is caught and
        // matched. A plain local would fail the test outside the macro instead.
        std::optional<testutil::TSandbox> Sandbox(std::in_place, Dir, "Tolbrane");
        C.Show();
        EXPECT_NONFATAL_FAILURE(Sandbox.reset(), C.Failure);
    }
    // Both questions are answered here, so this sandbox must raise no failure when the test ends.
    testutil::TSandbox Sandbox(Dir, "Tolbrane");
    ui::testing::QueueAnswer(ui::mrNo);
    ui::testing::QueueFileAnswer(std::nullopt);
    EXPECT_EQ(Ask(), ui::mrNo);
    EXPECT_FALSE(Open());
}

// The real dialog, driven while it is open.
void AcceptWith(const QString &Typed, QString *ShownFilter = nullptr) {
    // A zero-delay single shot runs only once an event loop is running, so it fires inside the
    // modal Execute that follows the call. Typed and ShownFilter are captured by value, because
    // the lambda runs after this function has returned.
    QTimer::singleShot(0, [=] {
        auto *Dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        if (ShownFilter)
            *ShownFilter = Dialog->nameFilters().join(";;");
        // This relies on the dialog having a child QLineEdit named "fileNameEdit"; the result is
        // used without a null check.
        Dialog->findChild<QLineEdit *>("fileNameEdit")->setText(Typed);
        QMetaObject::invokeMethod(Dialog, "accept");
        // A dialog that refused the name stays open: it is cancelled.
        if (Dialog->isVisible())
            Dialog->reject();
    });
}

TEST(FileDialog, TheRealDialogAddsTheDefaultExtensionAndRefusesReadOnlyFiles) {
    testutil::TempDir Folder;
    ui::TFileDialog Dialog(ui::TFileDialog::Kind::Save);
    Dialog.Filter = "Tolbrane Data Files|*.EVT|All Files|*.*";
    Dialog.DefaultExt = "EVT";
    Dialog.InitialDir = QString::fromStdString(Folder.Path().string());
    Dialog.NoReadOnlyReturn = true;
    QString Filters;
    AcceptWith("list", &Filters);
    // "list" is typed without an extension, and DefaultExt adds ".EVT". Each "Name|pattern" pair
    // of Filter becomes Qt's "Name (pattern)", and the pairs are joined by ";;".
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.FileName, QString::fromStdString(Folder.File("list.EVT")));
    EXPECT_EQ(Filters, "Tolbrane Data Files (*.EVT);;All Files (*.*)");

    // With mode 0444 the file is read-only, which NoReadOnlyReturn makes the dialog refuse.
    testutil::WriteFile(Folder.File("locked.EVT"), "");
    ::chmod(Folder.File("locked.EVT").c_str(), 0444);
    QString Refusal;
    // The inner timer is queued before accept. When accepting opens a modal refusal box, the timer
    // fires inside that box's loop: it records the text and rejects the box. It then queues a
    // reject of the still-open file dialog, so Execute returns false. Shown is copied because the
    // outer lambda's local is gone by then.
    QTimer::singleShot(0, [&] {
        auto *Shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Shown, nullptr);
        Shown->findChild<QLineEdit *>("fileNameEdit")->setText("locked.EVT");
        QTimer::singleShot(0, [&, Shown] {
            if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Refusal = Box->text();
                Box->reject();
            }
            QTimer::singleShot(0, Shown, &QDialog::reject);
        });
        QMetaObject::invokeMethod(Shown, "accept");
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_TRUE(Refusal.startsWith("locked.EVT\n")) << Refusal.toStdString();
}

// With no help file set, HelpContext and HelpFinder record nothing. Once one is set, both are
// recorded in call order, with the context number and the file name.
TEST_F(HooksTest, HelpRequestsNeedAHelpFile) {
    ui::HelpContext(1);
    ui::HelpFinder();
    EXPECT_TRUE(ui::testing::HelpRequests().empty());
    ui::SetHelpFile("/prog/Tolbrane.HLP");
    ui::HelpContext(1);
    ui::HelpFinder();
    ASSERT_EQ(ui::testing::HelpRequests().size(), 2u);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Request, ui::testing::THelpRecord::Command::Context);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Context, 1);
    EXPECT_EQ(ui::testing::HelpRequests()[0].FileName, "/prog/Tolbrane.HLP");
    EXPECT_EQ(ui::testing::HelpRequests()[1].Request, ui::testing::THelpRecord::Command::Finder);
}

// A name in other capitals finds its file; a name that finds none leaves no help at all, not
// the file named before.
TEST_F(HooksTest, TheHelpFileUsedIsTheOneOnDiskOrNone) {
    testutil::WriteFile(Dir.Path() / "Tolbrane.hlp", "help");
    EXPECT_TRUE(ui::UseHelpFile(Dir.File("TOLBRANE.HLP")));
    EXPECT_EQ(ui::HelpFile(), Dir.File("Tolbrane.hlp"));
    // A directory carrying the searched name does not count as a help file.
    std::filesystem::create_directory(Dir.Path() / "Folder.HLP");
    for (const std::string Missing : {Dir.File("Other.HLP"), Dir.File("Folder.HLP")}) {
        // The help file is set again on each pass, so each failing lookup is shown to clear a file
        // that was in use.
        ui::SetHelpFile(Dir.File("Tolbrane.hlp"));
        EXPECT_FALSE(ui::UseHelpFile(Missing)) << Missing;
        EXPECT_EQ(ui::HelpFile(), "") << Missing;
    }
    // With the help file cleared, this request is not recorded.
    ui::HelpFinder();
    EXPECT_TRUE(ui::testing::HelpRequests().empty());
}

// F1 in Field asks for the context of the nearest ancestor that has one. At first only Form has
// one, giving 34. Once Panel has 39, Panel is nearer. Ctrl+F1 is not handled and records nothing.
TEST_F(HooksTest, F1AsksForTheNearestHelpContext) {
    ui::SetHelpFile("/prog/Tolbrane.HLP");
    QWidget Form;
    QWidget Panel(&Form);
    QLineEdit Field(&Panel);
    ui::SetHelpContext(&Form, 34);
    QKeyEvent F1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(ui::HandleHelpKey(&Field, &F1));
    ui::SetHelpContext(&Panel, 39);
    EXPECT_TRUE(ui::HandleHelpKey(&Field, &F1));
    QKeyEvent CtrlF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_FALSE(ui::HandleHelpKey(&Field, &CtrlF1));
    ASSERT_EQ(ui::testing::HelpRequests().size(), 2u);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Context, 34);
    EXPECT_EQ(ui::testing::HelpRequests()[1].Context, 39);
}

// The thrown exception is caught, and DeliverGuarded returns false. Its what() text is shown in a
// box titled "Error" with only an OK button, which the queued mrOk answers so that the sandbox
// does not fail. A callable that does not throw passes its own result through.
TEST_F(HooksTest, AnEscapedExceptionBecomesAnErrorBoxAndTheProgramGoesOn) {
    ui::testing::QueueAnswer(ui::mrOk);
    EXPECT_FALSE(ui::DeliverGuarded(
        []() -> bool { throw std::runtime_error("Unable to write to /ro/TOLBRANE.INI"); }));
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text, "Unable to write to /ro/TOLBRANE.INI");
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
    EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
    EXPECT_TRUE(ui::DeliverGuarded([] { return true; }));
}

} // namespace
