/*
 * Tests the program's start-up and the ownership of its windows. TRunRecorder gets a hook call for
 * each form created and filters every application event, so it can record the creation order, the
 * state when the main window was created, and the splash window's show, paint and hide times in
 * tick time. StartUpTest runs the whole program under a guard timer, and it can make the tick
 * counter run fast or move it close to its wrap. The other tests create the forms directly. They
 * check each modal dialog's starting focus, parent, transient parent and centring, and they check
 * the owners of message boxes and of the print progress window.
 */
#include "configurator/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "configurator/about.h"
#include "configurator/aeevent.h"
#include "configurator/dofind.h"
#include "configurator/find.h"
#include "configurator/listrpt.h"
#include "configurator/print.h"
#include "configurator/remopts.h"
#include "configurator/splash.h"
#include "focus.h"
#include "printerstate.h"
#include "programfixture.h"
#include "report/printer.h"
#include "ui/spinedit.h"

namespace {

using namespace tolbrane;

// The order in which the run is expected to create its forms; the destruction check expects
// exactly the reverse.
const QStringList CreationOrder = {"tolbrane::TfrmMain",        "tolbrane::TfrmFind",
                                   "tolbrane::TfrmPrintEvents", "tolbrane::TfrmReminderOptions",
                                   "tolbrane::TfrmAEEvent",     "tolbrane::TfrmAbout",
                                   "tolbrane::TListReport"};

// Collects the class names of the visible top-level widgets, leaving out Except; the splash passes
// itself so that only other windows count.
QStringList VisibleWindows(const QWidget *Except = nullptr) {
    QStringList Names;
    for (const QWidget *Window : QApplication::topLevelWidgets())
        if (Window->isVisible() && Window != Except)
            Names << Window->metaObject()->className();
    return Names;
}

// What the run showed, seen through the application's events.
class TRunRecorder : public QObject {
public:
    QStringList Created;
    QStringList Destroyed;
    // Names of later forms whose global pointer was already set when the main window was created;
    // any entry means that form was made too early.
    QStringList LaterFormsAtMainCreation;
    QString CaptionAtMainCreation;
    std::string HelpFileAtMainCreation;
    size_t MessagesAtMainCreation = 0;
    size_t MessagesAtSplash = 0;
    QStringList VisibleAtSplash;
    bool SplashShown = false;
    // Tick counter values from the first splash paint and from the splash hide; they stay empty
    // until those events are seen.
    std::optional<uint32_t> FirstSplashPaint;
    std::optional<uint32_t> SplashHidden;
    // Starts true, so a run whose main window never shows still fails the check that the splash
    // was hidden first.
    bool SplashVisibleAtMainShow = true;
    bool MainShown = false;
    // Called when the splash shows, just before the hold begins.
    std::function<void()> OnSplashShown;

    // The hook and the filter are in place before any form exists; the destructor removes both, so
    // later tests are not recorded.
    TRunRecorder() {
        tolbrane::SetFormCreatedHookForTest([this](QWidget *Form) { FormCreated(Form); });
        qApp->installEventFilter(this);
    }
    ~TRunRecorder() override {
        qApp->removeEventFilter(this);
        tolbrane::SetFormCreatedHookForTest({});
    }

protected:
    // Always returns false so that every event still reaches its object; the MainShown flag
    // records only the main window's first Show.
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (qobject_cast<TfrmSplash *>(Watched))
            SplashEvent(Event);
        else if (Watched == frmMain && Event->type() == QEvent::Show && !MainShown)
            MainShowing();
        return false;
    }

private:
    void FormCreated(QWidget *Form) {
        Created << Form->metaObject()->className();
        // The class name is captured now, because by the time destroyed is emitted the derived
        // part of the object is already gone and its metaObject would no longer give the form's
        // class.
        QObject::connect(Form, &QObject::destroyed, this,
                         [this, Name = Created.back()] { Destroyed << Name; });
        if (Form != frmMain)
            return;
        // The global pointers of the forms created after the main window; each one should still be
        // null while the main window is being created.
        const std::pair<const char *, const void *> Later[] = {
            {"frmFind", frmFind},
            {"frmPrintEvents", frmPrintEvents},
            {"frmReminderOptions", frmReminderOptions},
            {"frmAEEvent", frmAEEvent},
            {"frmAbout", frmAbout},
            {"ListReport", ListReport}};
        for (const auto &[Name, Form] : Later)
            if (Form)
                LaterFormsAtMainCreation << Name;
        // Caption, help file and message count as they stand when the hook runs, which shows what
        // the main window's creation had already done.
        CaptionAtMainCreation = frmMain->windowTitle();
        HelpFileAtMainCreation = ui::HelpFile();
        MessagesAtMainCreation = ui::testing::Messages().size();
    }

    void SplashEvent(QEvent *Event) {
        switch (Event->type()) {
        case QEvent::Show:
            SplashShown = true;
            MessagesAtSplash = ui::testing::Messages().size();
            VisibleAtSplash = VisibleWindows(frmSplash);
            if (OnSplashShown)
                OnSplashShown();
            break;
        case QEvent::Paint:
            // Only the first paint is kept, so repaints during the hold do not move this time.
            if (!FirstSplashPaint)
                FirstSplashPaint = platform::GetTickCount();
            break;
        case QEvent::Hide:
            SplashHidden = platform::GetTickCount();
            break;
        default:
            break;
        }
    }

    void MainShowing() {
        MainShown = true;
        SplashVisibleAtMainShow = frmSplash && frmSplash->isVisible();
        // The close is queued on a zero timer so that the Show event finishes first; this close is
        // what ends these runs.
        QTimer::singleShot(0, [] { frmMain->close(); });
    }
};

class StartUpTest : public ProgramFixture {
protected:
    // The run leaves the splash window allocated (the run test asserts this), so it is deleted
    // here before the fixture's own teardown.
    void TearDown() override {
        delete frmSplash;
        frmSplash = nullptr;
        ProgramFixture::TearDown();
    }

    // Runs the program; a run that does not end by itself fails and is stopped.
    static int Run(const QStringList &Arguments) {
        // A 30-second guard in real time; exit code 99 differs from the 0 a normal run returns, so
        // a stopped run also fails its own check.
        QTimer Guard;
        Guard.setSingleShot(true);
        QObject::connect(&Guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            QCoreApplication::exit(99);
        });
        Guard.start(30000);
        return RunProgram(Arguments);
    }

    // Tick time runs fast from now on: 250 ms for every pass of the event loop's timers.
    void FastForward() {
        // Each timeout of the 1 ms timer adds 250 ms to the tick offset, so a hold measured in
        // ticks ends after a few real milliseconds.
        QObject::connect(&Clock, &QTimer::timeout, [this] {
            Offset += 250;
            platform::SetTickOffsetForTest(Offset);
        });
        Clock.start(1);
    }

    // The counter stands Before milliseconds ahead of its wrap to 0.
    void MoveBeforeWrap(uint32_t Before) {
        platform::SetTickOffsetForTest(0);
        // Unsigned arithmetic: with the offset cleared, raw ticks r plus (0 − r − 1000) gives 2^32
        // − 1000, so the counter reads 4294966296 and wraps to 0 a thousand ticks later;
        // FastForward keeps adding to this same Offset.
        Offset = 0u - platform::GetTickCount() - Before;
        platform::SetTickOffsetForTest(Offset);
    }

    QTimer Clock;
    uint32_t Offset = 0;
};

TEST_F(StartUpTest, UnitsRecordTheYearAndResetTheSearchPosition) {
    // A non-default month, so that the reset to month 1 can be seen.
    Dofind::SearchMonth = 9;
    using namespace std::chrono;
    Dateutil::SetNowForTest(local_days{year{2031} / 1 / 2});
    InitializeUnits();
    EXPECT_EQ(Dateutil::ThisYear, 2031);
    EXPECT_EQ(Dofind::SearchMonth, 1);
    EXPECT_EQ(Dofind::SearchItem, nullptr);
}

// The hold is measured in tick time, which runs fast; in the second run the counter stands
// 1000 ms before its wrap as the splash shows, so that the hold crosses the wrap.
class StartUpRunTest : public StartUpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartUpRunTest, FormsSplashLoopAndShutDownInTheirOrder) {
    // The false instance only runs tick time fast; the true instance also moves the counter close
    // to its wrap at the moment the splash shows.
    const bool AcrossTheWrap = GetParam();
    FastForward();
    const std::string List = StartWithList({{6, 1, "Bob's birthday"}});
    testutil::WriteFile(ProgramFolder / "tolbrane.hlp", "help");
    // Answers the one message box that the command-line argument raises; notes.txt is not a list,
    // and its message begins with the name in upper case.
    ui::testing::QueueAnswer(ui::mrOk);

    TRunRecorder Recorder;
    if (AcrossTheWrap)
        Recorder.OnSplashShown = [this] { MoveBeforeWrap(1000); };
    EXPECT_EQ(Run({"notes.txt"}), 0);

    EXPECT_EQ(Recorder.Created, CreationOrder);
    EXPECT_TRUE(Recorder.LaterFormsAtMainCreation.isEmpty())
        << Recorder.LaterFormsAtMainCreation.join(", ").toStdString();
    EXPECT_EQ(Recorder.CaptionAtMainCreation, "Anniversaries List - dates.EVT")
        << "the main window's creation loaded the list";
    EXPECT_EQ(Recorder.HelpFileAtMainCreation, (ProgramFolder / "tolbrane.hlp").string())
        << "found beside the program, not looked for in the current folder";
    EXPECT_EQ(QCoreApplication::applicationName(), "Tolbrane Anniversary Reminder");
    EXPECT_EQ(Recorder.MessagesAtMainCreation, 1u) << "the command line's message";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].Text.startsWith("NOTES.TXT")) << Messages()[0].Text.toStdString();

    ASSERT_TRUE(Recorder.SplashShown);
    EXPECT_EQ(Recorder.MessagesAtSplash, 1u) << "the splash comes after the message";
    EXPECT_TRUE(Recorder.VisibleAtSplash.isEmpty())
        << "no form is visible yet: " << Recorder.VisibleAtSplash.join(", ").toStdString();
    ASSERT_TRUE(Recorder.FirstSplashPaint && Recorder.SplashHidden);
    // Unsigned differences stay correct across the wrap: if the hide comes 1000 ticks past the
    // wrap, the hide value minus the start value is still 1000 + (4294967296 − the start value),
    // which is the real elapsed time.
    EXPECT_LE(StartTick - *Recorder.FirstSplashPaint, 1000u) << "painted just before the hold";
    const uint32_t Held = *Recorder.SplashHidden - StartTick;
    EXPECT_GE(Held, SplashHoldTicks);
    EXPECT_LT(Held, SplashHoldTicks + 1000);
    if (AcrossTheWrap) {
        // Once the counter has wrapped, the hide tick is numerically smaller than the start tick.
        EXPECT_LT(*Recorder.SplashHidden, StartTick) << "the counter wrapped during the hold";
    }
    EXPECT_TRUE(Recorder.MainShown);
    EXPECT_FALSE(Recorder.SplashVisibleAtMainShow) << "hidden before the main window shows";
    ASSERT_NE(frmSplash, nullptr) << "the splash window stays allocated";
    EXPECT_FALSE(frmSplash->isVisible());

    // Forms are destroyed newest first, the reverse of CreationOrder.
    QStringList NewestFirst(CreationOrder.rbegin(), CreationOrder.rend());
    EXPECT_EQ(Recorder.Destroyed, NewestFirst);
    for (const void *Form :
         {static_cast<const void *>(frmMain), static_cast<const void *>(frmFind),
          static_cast<const void *>(frmAbout), static_cast<const void *>(ListReport)})
        EXPECT_EQ(Form, nullptr);
    // Settings are read after the run has ended, so they show what the forms wrote as they were
    // destroyed.
    platform::TIniFile Settings(SettingsFile());
    EXPECT_EQ(Settings.ReadString("Startup", "LoadFile", ""), List)
        << "the main window's destruction wrote the settings";
    EXPECT_TRUE(Settings.SectionExists("FormPosition"));
}

// Names the two instances Fast and AcrossTheWrap in the test output.
INSTANTIATE_TEST_SUITE_P(Clock, StartUpRunTest, ::testing::Values(false, true),
                         [](const auto &Info) { return Info.param ? "AcrossTheWrap" : "Fast"; });

TEST_F(StartUpTest, ClosingTheMainWindowEndsTheLoopWhateverElseIsOpen) {
    FastForward();
    // An unrelated top-level widget that is still visible when the main window closes; the run
    // must still return 0.
    QWidget Other;
    TRunRecorder Recorder;
    QTimer::singleShot(0, [&] { Other.show(); });
    EXPECT_EQ(Run({}), 0);
    EXPECT_TRUE(Recorder.MainShown);
    Other.hide();
}

using DialogFocusTest = ProgramFixture;

// Wherever the focus was when a dialog closed, its next showing starts at its first field.
TEST_F(DialogFocusTest, EveryDialogShownAgainStartsAtItsFirstField) {
    CreateForms();
    ShowMain();
    struct Case {
        QDialog *Dialog;
        std::function<int()> Show;
        QWidget *First;
        QWidget *Later;
    };
    // Each case gives a dialog, how to show it, the field it should start at, and another control;
    // the about box has only its OK button, so it uses that for both.
    const Case Cases[] = {
        {frmAEEvent, [] { return frmAEEvent->ShowModal(); }, frmAEEvent->spedDayNumber,
         frmAEEvent->btnCancel},
        {frmFind, [] { return frmFind->ShowModal(); }, frmFind->cboSearchString,
         frmFind->btnCancel},
        {frmPrintEvents, [] { return frmPrintEvents->ShowModal(); }, frmPrintEvents->edtHeader,
         frmPrintEvents->btnCancel},
        {frmReminderOptions, [] { return frmReminderOptions->ShowModal(); },
         frmReminderOptions->chkShowOnStartup, frmReminderOptions->btnCancel},
        {frmAbout, [] { return frmAbout->ShowModal(); }, frmAbout->btnOK, frmAbout->btnOK},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Dialog->metaObject()->className());
        // The first showing moves the focus away from the first field; the second showing records
        // where the focus starts.
        WhenModal(C.Dialog, [&] { C.Later->setFocus(); });
        C.Show();
        QWidget *StartedAt = nullptr;
        WhenModal(C.Dialog, [&] { StartedAt = C.Dialog->focusWidget(); });
        C.Show();
        // A spin field's focus lies in its edit.
        ASSERT_NE(StartedAt, nullptr);
        // For a spin field, the focus widget is its child edit, so its parent is accepted as well.
        EXPECT_TRUE(StartedAt == C.First || StartedAt->parentWidget() == C.First);
    }
}

using DialogOwnerTest = ProgramFixture;

// The desktop keeps a dialog with the window it is transient for; each still opens in the middle
// of the screen, not over its window, at the same place every time, and hands the keyboard back.
TEST_F(DialogOwnerTest, EveryDialogOfAMenuCommandBelongsToTheMainWindow) {
    StartWithList({{6, 1, "June one"}});
    CreateForms();
    ShowMain();
    // The about box ignores Escape; Enter presses its OK.
    const std::tuple<QAction *, QDialog *, Qt::Key> Commands[] = {
        {frmMain->mnuEAdd, frmAEEvent, Qt::Key_Escape},
        {frmMain->mnuSFind, frmFind, Qt::Key_Escape},
        {frmMain->mnuFPrint, frmPrintEvents, Qt::Key_Escape},
        {frmMain->mnuOReminder, frmReminderOptions, Qt::Key_Escape},
        {frmMain->mnuHAbout, frmAbout, Qt::Key_Return},
    };
    // Two passes: the first showing is centred before its frame has been measured, and the second
    // showing must land at the same place.
    for (const char *Showing : {"first", "second"})
        for (const auto &[Command, Dialog, Close] : Commands) {
            SCOPED_TRACE(Command->text().toStdString());
            ASSERT_TRUE(Command->isEnabled());
            bool Seen = false;
            WhenModal(Dialog, [&] {
                Seen = true;
                EXPECT_EQ(Dialog->parentWidget(), frmMain);
                ASSERT_NE(Dialog->windowHandle(), nullptr);
                EXPECT_EQ(Dialog->windowHandle()->transientParent(), frmMain->windowHandle());
                // By its frame, also on the first showing, before the frame was known.
                const QPoint Centre = frmMain->screen()->availableGeometry().center();
                // The frame must be taller than the client area, so the centring is checked with
                // the window decorations included.
                EXPECT_GT(Dialog->frameGeometry().height(), Dialog->height());
                EXPECT_EQ(Dialog->frameGeometry().center(), Centre) << Showing << " showing";
                ASSERT_TRUE(testutil::WaitForFocus(Dialog));
                // The key from the Commands table closes the dialog: Escape, or Return for the
                // about box.
                QTest::keyClick(QApplication::focusWidget(), Close);
                EXPECT_FALSE(Dialog->isVisible());
            });
            Command->trigger();
            EXPECT_TRUE(Seen);
            // After each dialog closes, the keyboard focus must go back to the main window.
            EXPECT_TRUE(testutil::WaitForFocus(frmMain));
        }
}

using WindowOwnerTest = ProgramFixture;

// The progress window's parent and the window the desktop keeps it with, when it first shows.
class TProgressOwners : public QObject {
public:
    TProgressOwners() { qApp->installEventFilter(this); }
    ~TProgressOwners() override { qApp->removeEventFilter(this); }
    QList<std::pair<QWidget *, QWindow *>> Seen;

protected:
    // Records the parent and the transient parent at the moment each progress dialog is shown; the
    // filter never consumes the event.
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (auto *Progress = qobject_cast<QProgressDialog *>(Watched);
            Progress && Event->type() == QEvent::Show)
            Seen.append({Progress->parentWidget(), Progress->windowHandle()->transientParent()});
        return false;
    }
};

// A message that follows a closed dialog belongs to the main window, where no window is active
// yet; the progress window belongs to the print dialog that printed, and the main window has
// the keyboard again once the print dialog has closed.
TEST_F(WindowOwnerTest, MessagesAfterADialogAndTheProgressWindowBelongToTheWindowTheUserWorksIn) {
    StartWithList({{6, 1, "June one"}});
    CreateForms();
    ShowMain();
    // A search for a string that no entry holds, confirmed with Return, raises the no-match
    // message, which the queued OK answers.
    WhenModal(frmFind, [] {
        QTest::keyClicks(frmFind->cboSearchString, "zzz");
        QTest::keyClick(frmFind->cboSearchString, Qt::Key_Return);
    });
    ui::testing::QueueAnswer(ui::mrOk);
    frmMain->mnuSFind->trigger();
    // Opening a text file as a list raises the invalid-file message.
    ui::testing::QueueFileAnswer(QString::fromStdString(Dir.File("notes.txt")));
    ui::testing::QueueAnswer(ui::mrOk);
    frmMain->mnuFOpen->trigger();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].Text, "There are no anniversaries that match your search.");
    EXPECT_TRUE(
        Messages()[1].Text.endsWith("This is not a valid TolBrane anniversaries list file."));
    for (const ui::testing::TMessageRecord &Message : Messages())
        EXPECT_EQ(Message.Parent, frmMain) << Message.Text.toStdString();

    WhenModal(frmAEEvent, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    frmMain->mnuEAdd->trigger();
    EXPECT_TRUE(testutil::WaitForFocus(frmMain)) << "after Add";
    testutil::TPrinterState KeptPrinter;
    const QString Pdf = QString::fromStdString(Dir.File("printed.pdf"));
    // With an output file name set, the print job writes a PDF in the temporary folder; the name
    // is cleared again after the command returns.
    report::Printer().setOutputFileName(Pdf);
    TProgressOwners Progress;
    WhenModal(frmPrintEvents, [] { QTest::mouseClick(frmPrintEvents->btnOK, Qt::LeftButton); });
    frmMain->mnuFPrint->trigger();
    report::Printer().setOutputFileName(QString());
    EXPECT_TRUE(QFile::exists(Pdf));
    // Exactly one progress window is shown, and it is owned by the print dialog, both as its
    // parent widget and for the desktop.
    ASSERT_EQ(Progress.Seen.size(), 1);
    EXPECT_EQ(Progress.Seen[0].first, frmPrintEvents);
    EXPECT_EQ(Progress.Seen[0].second, frmPrintEvents->windowHandle());
    EXPECT_TRUE(testutil::WaitForFocus(frmMain));
}

} // namespace
