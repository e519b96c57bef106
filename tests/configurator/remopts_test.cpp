#include "configurator/remopts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "configurator/main.h"
#include "core/evntlist.h"
#include "core/utils.h"
#include "focus.h"
#include "platform/inifile.h"
#include "platform/program.h"
#include "platform/registry.h"
#include "remoptsfixture.h"
#include "replacements.h"
#include "testutil.h"
#include "ui/edit.h"
#include "ui/msgdlg.h"
#include "ui/spinedit.h"
#include "ui/terminated.h"

namespace {

namespace fs = std::filesystem;
using tolbrane::TfrmReminderOptions;

// Must match the recorded message text exactly; used when the file field is empty or holds only
// blanks.
const char *const NoFile =
    "You must specify which file you wish to be reminded of anniversaries from.";
// Used when the field names something that is not an existing file, such as a folder or a missing
// path.
const char *const BadFile =
    "You must specify a valid file from which you wish to be reminded of anniversaries.";

using ReminderOptionsTest = ReminderOptionsFixture;

// What the dialog shows, as the user reads it.
struct Shown {
    // EveryTime and Manually each stand for a pair of radio buttons; ExpectShown checks both
    // buttons of a pair, so exactly one of them must be checked.
    bool On;
    QString File;
    bool EveryTime;
    QString DaysToGo;
    bool Manually;
    // An empty Duration skips the check of the seconds field.
    QString Duration;
    QString Previous;
    QString Next;
};

// SCOPED_TRACE adds What to every failure inside, so a mismatch names the moment it was seen, such
// as "loaded" or "at first showing".
void ExpectShown(const TfrmReminderOptions *D, const Shown &S, const std::string &What) {
    SCOPED_TRACE(What);
    EXPECT_EQ(D->chkShowOnStartup->isChecked(), S.On);
    EXPECT_EQ(D->edtUseFile->text(), S.File);
    EXPECT_EQ(D->rdoShowEveryTime->isChecked(), S.EveryTime);
    EXPECT_EQ(D->rdoShowOnlyWhenNear->isChecked(), !S.EveryTime);
    EXPECT_EQ(D->spedDaysToGo->text(), S.DaysToGo);
    EXPECT_EQ(D->rdoCloseManually->isChecked(), S.Manually);
    EXPECT_EQ(D->rdoTimedClose->isChecked(), !S.Manually);
    if (!S.Duration.isEmpty()) {
        EXPECT_EQ(D->spedShowTime->text(), S.Duration);
    }
    EXPECT_EQ(D->spedEventsPrevious->text(), S.Previous);
    EXPECT_EQ(D->spedEventsNext->text(), S.Next);
}

// The enable rules, read off the controls.
void ExpectEnabled(const TfrmReminderOptions *D, bool On, bool Near, bool Timed, bool Named) {
    // These controls are enabled exactly when the reminder is on; the class name streamed on
    // failure helps tell which control failed.
    for (const QWidget *W : std::initializer_list<const QWidget *>{
             D->Label4, D->edtUseFile, D->btnBrowse, D->rdoShowEveryTime, D->rdoShowOnlyWhenNear,
             D->rdoCloseManually, D->rdoTimedClose, D->Label2, D->Label3, D->spedEventsPrevious,
             D->spedEventsNext})
        EXPECT_EQ(W->isEnabled(), On) << W->metaObject()->className();
    // The days field and its label need the reminder on and "only when near" chosen; the seconds
    // field and its label need it on and timed close chosen.
    EXPECT_EQ(D->Label1->isEnabled(), On && Near);
    EXPECT_EQ(D->spedDaysToGo->isEnabled(), On && Near);
    EXPECT_EQ(D->Label5->isEnabled(), On && Timed);
    EXPECT_EQ(D->spedShowTime->isEnabled(), On && Timed);
    // Use Current depends only on Named and not on On, as
    // UseCurrentFollowsTheListWhateverTheCheckBoxSays shows.
    EXPECT_EQ(D->btnUseCurrent->isEnabled(), Named);
    for (const QWidget *W :
         std::initializer_list<const QWidget *>{D->chkShowOnStartup, D->GroupBox1, D->GroupBox2,
                                                D->GroupBox3, D->GroupBox4, D->btnOK, D->btnCancel})
        EXPECT_TRUE(W->isEnabled());
}

// Two cases: no settings file at all, and a file with only another section. Either way the dialog
// shows the reminder off with the days and seconds at 1 and the event counts at 0, and OK writes
// all eight keys.
TEST_F(ReminderOptionsTest, NeverConfiguredShowsTheReminderOffAndOkSwitchesItOff) {
    const struct {
        const char *What;
        std::optional<std::string> File;
    } Cases[] = {{"no settings file", std::nullopt},
                 {"no reminder section", "[FormPosition]\nTop=7\n"}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        // The first case writes no file, so the dialog loads from nothing.
        if (C.File)
            testutil::WriteFile(Settings(), *C.File);
        CreateForms();
        // A stale log-on entry is planted so the test can see that OK with the reminder off
        // deletes it.
        fs::create_directories(Autostart);
        testutil::WriteFile(Entry, "stale");
        const int Result = RunDialog([&] {
            ExpectShown(Dialog, {false, "", true, "1", true, "1", "0", "0"}, "at first showing");
            ExpectEnabled(Dialog, false, false, false, false);
            Click(Dialog->btnOK);
        });
        EXPECT_EQ(Result, ui::mrOk);
        // DaysPrior and ShowForSecs are written as 0 although the fields show 1, because "every
        // time" and manual close are chosen; EachChoiceWritesItsValues shows the same rule.
        EXPECT_EQ(Stored(), (Section{{"ShowOnStartup", "0"},
                                     {"UseFile", ""},
                                     {"ShowEveryTime", "1"},
                                     {"DaysPrior", "0"},
                                     {"ManualClose", "1"},
                                     {"ShowForSecs", "0"},
                                     {"PriorEvents", "0"},
                                     {"NextEvents", "0"}}));
        EXPECT_FALSE(fs::exists(Entry)) << "the log-on entry is deleted";
        // The other section written before the dialog must survive OK.
        if (C.File) {
            EXPECT_EQ(platform::TIniFile(Settings().string()).ReadString("FormPosition", "Top", ""),
                      "7");
        }
        ExpectNoMessages();
        Restart();
    }
}

// With only ShowOnStartup=1 stored, the counts show 3 instead of the 0 of the never-configured
// case. OK with an empty file field then fails validation.
TEST_F(ReminderOptionsTest, SwitchedOnAloneShowsTheDefaultsAndAsksForAFile) {
    WriteSettings("ShowOnStartup=1\n");
    CreateForms();
    const std::string Before = testutil::ReadFile(Settings());
    // Answers the error box that OK raises; the box is recorded in Messages.
    ui::testing::QueueAnswer(ui::mrOk);
    const int Result = RunDialog([&] {
        ExpectShown(Dialog, {true, "", true, "1", true, "1", "3", "3"}, "reminder on");
        ExpectEnabled(Dialog, true, false, false, false);
        Click(Dialog->btnOK);
        // A failed check keeps the dialog open and moves focus to the file field, so the user can
        // correct it at once.
        EXPECT_TRUE(Dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(Dialog->focusWidget(), Dialog->edtUseFile);
        Click(Dialog->btnCancel);
    });
    EXPECT_EQ(Result, ui::mrCancel);
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text, NoFile);
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
    EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
    // The error comes with exactly one beep, recorded with the value 64.
    EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
    // Byte-for-byte comparison: a refused OK writes nothing.
    EXPECT_EQ(testutil::ReadFile(Settings()), Before);
    EXPECT_FALSE(fs::exists(Entry));
}

// Empty and blanks-only fields give NoFile; a folder and a missing path give BadFile. An existing
// file with blanks around it passes, since the check ignores the end blanks, and is written with
// the blanks kept.
TEST_F(ReminderOptionsTest, TheFileFieldIsCheckedWithoutItsEndBlanksAndWrittenWithThem) {
    const fs::path List = Temp.Path() / "My List.EVT";
    testutil::WriteFile(List, "");
    // The folder's name ends in .EVT, so the extension alone cannot make it pass.
    fs::create_directories(Temp.Path() / "folder.EVT");
    const struct {
        const char *What;
        QString Field;
        const char *Message;
    } Cases[] = {
        {"empty", "", NoFile},
        {"blanks only", "    ", NoFile},
        {"a folder", QString::fromStdString((Temp.Path() / "folder.EVT").string()), BadFile},
        {"a missing file", QString::fromStdString((Temp.Path() / "gone.EVT").string()), BadFile},
        {"blanks around a file", "  " + QString::fromStdString(List.string()) + " ", nullptr},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        WriteSettings("ShowOnStartup=1\n");
        CreateForms();
        // Only the failing cases expect a message box, so only they queue an answer for it.
        if (C.Message)
            ui::testing::QueueAnswer(ui::mrOk);
        const int Result = RunDialog([&] {
            TypeInto(Dialog->edtUseFile, C.Field);
            Click(Dialog->btnOK);
            // After a refused OK the dialog is still open; the passing case has already closed it.
            if (Dialog->isVisible()) {
                EXPECT_EQ(Dialog->focusWidget(), Dialog->edtUseFile);
                Click(Dialog->btnCancel);
            }
        });
        if (C.Message) {
            EXPECT_EQ(Result, ui::mrCancel);
            ASSERT_EQ(ui::testing::Messages().size(), 1u);
            EXPECT_EQ(ui::testing::Messages()[0].Text, C.Message);
            EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
            // The section still holds only what WriteSettings put there.
            EXPECT_EQ(Stored(), (Section{{"ShowOnStartup", "1"}}));
        } else {
            EXPECT_EQ(Result, ui::mrOk);
            ExpectNoMessages();
            // The stored name is the field as typed, blanks included.
            EXPECT_EQ(platform::TIniFile(Settings().string()).ReadString("Kisworth", "UseFile", ""),
                      C.Field.toStdString());
        }
        Restart();
    }
}

// Switching off skips the file check: a missing path and an empty name both pass, and UseFile is
// written back unchanged.
TEST_F(ReminderOptionsTest, SwitchingOffTestsNoFileAndDeletesTheLogOnEntry) {
    for (const char *Stored : {"/nowhere/gone.EVT", ""}) {
        SCOPED_TRACE(Stored);
        WriteSettings(std::string("ShowOnStartup=1\nUseFile=") + Stored + "\n");
        fs::create_directories(Autostart);
        testutil::WriteFile(Entry, "[Desktop Entry]\n");
        CreateForms();
        const int Result = RunDialog([&] {
            // Confirms the stored name reached the field before the reminder is switched off.
            EXPECT_EQ(Dialog->edtUseFile->text(), Stored);
            Click(Dialog->chkShowOnStartup);
            ExpectEnabled(Dialog, false, false, false, false);
            Click(Dialog->btnOK);
        });
        EXPECT_EQ(Result, ui::mrOk);
        ExpectNoMessages();
        platform::TIniFile Ini(Settings().string());
        EXPECT_EQ(Ini.ReadString("Kisworth", "ShowOnStartup", ""), "0");
        // The default "?" tells a missing key apart from an empty value, which the second case
        // must store.
        EXPECT_EQ(Ini.ReadString("Kisworth", "UseFile", "?"), Stored);
        EXPECT_FALSE(fs::exists(Entry));
        Restart();
    }
}

// Case one writes the typed values. Case two types 14 and 30 and then goes back to "every time"
// and manual close, so 0 is written for both. Case three writes 0 days, below the minimum of 1, as
// 1, and 99 seconds, at the top of the range, as 99.
TEST_F(ReminderOptionsTest, EachChoiceWritesItsValues) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    const struct {
        const char *What;
        bool Near;
        QString DaysTyped;
        bool Timed;
        QString SecsTyped;
        const char *DaysPrior;
        const char *ShowForSecs;
    } Cases[] = {
        {"near and timed", true, "14", true, "30", "14", "30"},
        {"every time and manual, whatever the fields say", false, "14", false, "30", "0", "0"},
        {"a value still being typed is held within bounds", true, "0", true, "99", "1", "99"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        WriteSettings("ShowOnStartup=1\nUseFile=" + List.string() + "\n");
        CreateForms();
        const int Result = RunDialog([&] {
            Click(Dialog->rdoShowOnlyWhenNear);
            TypeInto(Dialog->spedDaysToGo, C.DaysTyped);
            Click(Dialog->rdoTimedClose);
            TypeInto(Dialog->spedShowTime, C.SecsTyped);
            // Once "near" and timed close are chosen, all four dependent controls are enabled; Use
            // Current stays off because Named is false.
            ExpectEnabled(Dialog, true, true, true, false);
            if (!C.Near)
                Click(Dialog->rdoShowEveryTime);
            if (!C.Timed)
                Click(Dialog->rdoCloseManually);
            TypeInto(Dialog->spedEventsPrevious, "2");
            TypeInto(Dialog->spedEventsNext, "10");
            ExpectEnabled(Dialog, true, C.Near, C.Timed, false);
            // Focus stays in the days field, so the typed "0" has not been committed by leaving
            // the field; OK must still bring it within its limits.
            if (C.DaysTyped == "0")
                Dialog->spedDaysToGo->setFocus(); // OK is then pressed without leaving the field
            Click(Dialog->btnOK);
        });
        EXPECT_EQ(Result, ui::mrOk);
        // The choices are written inverted: choosing "near" stores ShowEveryTime=0, and timed
        // close stores ManualClose=0.
        EXPECT_EQ(Stored(), (Section{{"ShowOnStartup", "1"},
                                     {"UseFile", List.string()},
                                     {"ShowEveryTime", C.Near ? "0" : "1"},
                                     {"DaysPrior", C.DaysPrior},
                                     {"ManualClose", C.Timed ? "0" : "1"},
                                     {"ShowForSecs", C.ShowForSecs},
                                     {"PriorEvents", "2"},
                                     {"NextEvents", "10"}}));
        Restart();
    }
}

// Above: 366 days and 500 seconds show as 99, and 12 and 99 events as 10. Below: 0 days and -5
// seconds show as 1, and -1 and -30 events as 0. Not numbers: days show 7, "x" counts as manual
// close, and the counts show 3.
TEST_F(ReminderOptionsTest, StoredValuesOutsideTheLimitsShowAsTheNearerLimit) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    const struct {
        const char *What;
        std::string Keys;
        Shown Expected;
        const char *DaysPrior;
        const char *ShowForSecs;
    } Cases[] = {
        {"above",
         "ShowEveryTime=0\nDaysPrior=366\nManualClose=0\nShowForSecs=500\n"
         "PriorEvents=12\nNextEvents=99\n",
         {true, "", false, "99", false, "99", "10", "10"},
         "99",
         "99"},
        {"below",
         "ShowEveryTime=0\nDaysPrior=0\nManualClose=0\nShowForSecs=-5\n"
         "PriorEvents=-1\nNextEvents=-30\n",
         {true, "", false, "1", false, "1", "0", "0"},
         "1",
         "1"},
        {"not numbers",
         "ShowEveryTime=0\nDaysPrior=soon\nManualClose=x\nShowForSecs=\n"
         "PriorEvents=three\nNextEvents=\n",
         {true, "", false, "7", true, "1", "3", "3"},
         "7",
         "0"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        WriteSettings("ShowOnStartup=1\nUseFile=" + List.string() + "\n" + C.Keys);
        CreateForms();
        // Copied so the list path written to the settings can fill the expected File.
        Shown Expected = C.Expected;
        Expected.File = QString::fromStdString(List.string());
        const int Result = RunDialog([&] {
            ExpectShown(Dialog, Expected, "loaded");
            Click(Dialog->btnOK);
        });
        // OK writes the values as shown, so the clamped numbers replace the stored ones. In the
        // "not numbers" case the seconds are written as 0, not the shown 1, because manual close
        // is chosen.
        EXPECT_EQ(Result, ui::mrOk);
        platform::TIniFile Ini(Settings().string());
        EXPECT_EQ(Ini.ReadString("Kisworth", "DaysPrior", ""), C.DaysPrior);
        EXPECT_EQ(Ini.ReadString("Kisworth", "ShowForSecs", ""), C.ShowForSecs);
        EXPECT_EQ(Ini.ReadString("Kisworth", "PriorEvents", ""), Expected.Previous.toStdString());
        EXPECT_EQ(Ini.ReadString("Kisworth", "NextEvents", ""), Expected.Next.toStdString());
        Restart();
    }
}

// Lines of the user's own, other sections and mixed line ends stay as they were.
TEST_F(ReminderOptionsTest, OkWritesItsEightKeysInOneReplacement) {
    // Each case sets the file up, then checks the whole file text afterwards.
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    // These lines end in CRLF and come before the reminder section, so they must come through
    // untouched.
    const std::string Others = "; kept by hand\r\n[FormPosition]\r\nTop=7\r\n\r\n";
    // Case one: keys already present are replaced in place, with CRLF on the rewritten lines. The
    // user's Note line keeps its LF, and the missing keys follow the section's last line in the
    // fixed order. Case two: a CRLF ends the last line, then a new section is appended.
    const struct {
        const char *What;
        std::string Before, After;
    } Cases[] = {
        {"keys in another order, one of the user's own",
         Others + "[Kisworth]\nNextEvents=9\nUseFile=/old.EVT\nNote=mine\nShowOnStartup=0\n"
                  "[Other]\nKey=value",
         Others + "[Kisworth]\nNextEvents=10\r\nUseFile=" + List.string() +
             "\r\nNote=mine\nShowOnStartup=1\r\nShowEveryTime=0\r\nDaysPrior=14\r\n"
             "ManualClose=0\r\nShowForSecs=30\r\nPriorEvents=2\r\n[Other]\nKey=value"},
        {"no reminder section", Others + "[Other]\nKey=value",
         Others +
             "[Other]\nKey=value\r\n[Kisworth]\r\nShowOnStartup=1\r\nUseFile=" + List.string() +
             "\r\nShowEveryTime=0\r\nDaysPrior=14\r\nManualClose=0\r\nShowForSecs=30\r\n"
             "PriorEvents=2\r\nNextEvents=10\r\n"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        testutil::WriteFile(Settings(), C.Before);
        CreateForms();
        // Counts how many times the settings file is replaced; OK must write all eight keys in a
        // single replacement, not one per key.
        testutil::TReplacementCounter Replacements(Settings());
        const int Result = RunDialog([&] {
            Click(Dialog->chkShowOnStartup);
            TypeInto(Dialog->edtUseFile, QString::fromStdString(List.string()));
            Click(Dialog->rdoShowOnlyWhenNear);
            TypeInto(Dialog->spedDaysToGo, "14");
            Click(Dialog->rdoTimedClose);
            TypeInto(Dialog->spedShowTime, "30");
            TypeInto(Dialog->spedEventsPrevious, "2");
            TypeInto(Dialog->spedEventsNext, "10");
            Click(Dialog->btnOK);
        });
        EXPECT_EQ(Result, ui::mrOk);
        EXPECT_EQ(Replacements.Take(), 1);
        EXPECT_EQ(testutil::ReadFile(Settings()), C.After);
        Restart();
    }
}

// Use Current is disabled for an untitled list whether or not the reminder is on, and becomes
// enabled once the list has a file name.
TEST_F(ReminderOptionsTest, UseCurrentFollowsTheListWhateverTheCheckBoxSays) {
    CreateForms();
    RunDialog([&] {
        EXPECT_FALSE(Dialog->btnUseCurrent->isEnabled()) << "untitled list, reminder off";
        Click(Dialog->chkShowOnStartup);
        EXPECT_FALSE(Dialog->btnUseCurrent->isEnabled()) << "untitled list, reminder on";
        Click(Dialog->btnCancel);
    });
    // Set between two showings; the second showing picks up the name, so the button's state is
    // worked out each time the dialog opens.
    EventsList->FileName = "/lists/Family Dates.EVT";
    const int Result = RunDialog([&] {
        ExpectEnabled(Dialog, false, false, false, true);
        Click(Dialog->btnUseCurrent);
        EXPECT_EQ(Dialog->edtUseFile->text(), "/lists/Family Dates.EVT");
        // Use Current fills the field even while the field itself is disabled with the reminder
        // off. OK then writes the name without checking it, as switching off skips the check.
        EXPECT_FALSE(Dialog->edtUseFile->isEnabled());
        Click(Dialog->btnOK);
    });
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_EQ(platform::TIniFile(Settings().string()).ReadString("Kisworth", "UseFile", ""),
              "/lists/Family Dates.EVT");
}

// Three queued answers: cancelled, a chosen file, cancelled. A cancelled browse leaves the field
// as it was, whether it holds the stored name or a chosen one.
TEST_F(ReminderOptionsTest, BrowseFillsTheFieldOnlyWhenAFileIsChosen) {
    WriteSettings("ShowOnStartup=1\nUseFile=/kept.EVT\n");
    CreateForms();
    ui::testing::QueueFileAnswer(std::nullopt);
    ui::testing::QueueFileAnswer(QString("/chosen/List.EVT"));
    ui::testing::QueueFileAnswer(std::nullopt);
    RunDialog([&] {
        Click(Dialog->btnBrowse);
        EXPECT_EQ(Dialog->edtUseFile->text(), "/kept.EVT");
        Click(Dialog->btnBrowse);
        EXPECT_EQ(Dialog->edtUseFile->text(), "/chosen/List.EVT");
        Click(Dialog->btnBrowse);
        EXPECT_EQ(Dialog->edtUseFile->text(), "/chosen/List.EVT");
        Click(Dialog->btnCancel);
    });
    // Each file dialog shown is recorded with its options, in order.
    const auto &Shown = ui::testing::FileDialogs();
    ASSERT_EQ(Shown.size(), 3u);
    EXPECT_EQ(Shown[0].Filter, "Tolbrane Data File|*.EVT");
    EXPECT_EQ(Shown[0].DefaultExt, "EVT");
    EXPECT_TRUE(Shown[0].FileMustExist);
    EXPECT_TRUE(Shown[0].PathMustExist);
    // The first browse starts empty although the field held /kept.EVT; the third starts from the
    // name chosen by the second browse.
    EXPECT_EQ(Shown[0].FileName, "") << "not preset from the field";
    EXPECT_EQ(Shown[0].InitialDir, "");
    EXPECT_EQ(Shown[2].FileName, "/chosen/List.EVT") << "the name chosen before";
}

// Cancel, Esc in the file field and the close box each end with mrCancel. None of them writes the
// settings or touches the log-on entry, even after the reminder was switched on and a valid file
// typed.
TEST_F(ReminderOptionsTest, CancelEscAndTheCloseBoxWriteNothing) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    const std::vector<std::pair<const char *, std::function<void(TfrmReminderOptions *)>>> Ends = {
        {"Cancel", [](TfrmReminderOptions *D) { Click(D->btnCancel); }},
        {"Esc", [](TfrmReminderOptions *D) { QTest::keyClick(D->edtUseFile, Qt::Key_Escape); }},
        {"close box", [](TfrmReminderOptions *D) { D->close(); }},
    };
    for (const auto &[What, End] : Ends) {
        SCOPED_TRACE(What);
        WriteSettings("ShowOnStartup=0\n");
        fs::create_directories(Autostart);
        testutil::WriteFile(Entry, "kept");
        CreateForms();
        const std::string Before = testutil::ReadFile(Settings());
        const int Result = RunDialog([&] {
            Click(Dialog->chkShowOnStartup);
            TypeInto(Dialog->edtUseFile, QString::fromStdString(List.string()));
            End(Dialog);
        });
        EXPECT_EQ(Result, ui::mrCancel);
        EXPECT_EQ(testutil::ReadFile(Settings()), Before);
        EXPECT_EQ(testutil::ReadFile(Entry), "kept");
        Restart();
    }
}

// The stored choices are "near" and timed close, so those radio buttons are the checked ones that
// Tab stops at, and their spin fields are enabled. Setting FileName enables Use Current, so it
// joins the walk.
TEST_F(ReminderOptionsTest, TabWalksTheControlsInTheirOrder) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    WriteSettings("ShowOnStartup=1\nUseFile=" + List.string() +
                  "\nShowEveryTime=0\nDaysPrior=5\nManualClose=0\nShowForSecs=9\n");
    CreateForms();
    EventsList->FileName = List.string();
    std::vector<QWidget *> Walked;
    RunDialog([&] {
        Dialog->activateWindow();
        // Focus can only be moved once the dialog window is active.
        ASSERT_TRUE(testutil::WaitForFocus(Dialog));
        Dialog->chkShowOnStartup->setFocus();
        // At most 12 steps, the length of the expected order; the loop stops early if no widget
        // has focus.
        for (int I = 0; I < 12 && QApplication::focusWidget(); ++I) {
            Walked.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The arrows choose within a group, and the rules follow.
        Dialog->rdoShowOnlyWhenNear->setFocus();
        // Up moves to the other button of the group and checks it, and the enable rules follow at
        // once.
        QTest::keyClick(Dialog->rdoShowOnlyWhenNear, Qt::Key_Up);
        EXPECT_TRUE(Dialog->rdoShowEveryTime->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), Dialog->rdoShowEveryTime);
        EXPECT_FALSE(Dialog->spedDaysToGo->isEnabled());
        Click(Dialog->btnCancel);
    });
    const std::vector<QWidget *> Expected = {Dialog->chkShowOnStartup,
                                             Dialog->edtUseFile,
                                             Dialog->btnUseCurrent,
                                             Dialog->btnBrowse,
                                             Dialog->rdoShowOnlyWhenNear,
                                             Dialog->spedDaysToGo,
                                             Dialog->rdoTimedClose,
                                             Dialog->spedShowTime,
                                             Dialog->spedEventsPrevious,
                                             Dialog->spedEventsNext,
                                             Dialog->btnOK,
                                             Dialog->btnCancel};
    EXPECT_EQ(Walked, Expected);
}

// Return in the checkbox, the file field and a spin field must not close the dialog; the settings
// stay unchanged afterwards.
TEST_F(ReminderOptionsTest, EnterInAFieldPressesNoButton) {
    WriteSettings("ShowOnStartup=0\n");
    CreateForms();
    const std::string Before = testutil::ReadFile(Settings());
    const int Result = RunDialog([&] {
        for (QWidget *Field : std::initializer_list<QWidget *>{
                 Dialog->chkShowOnStartup, Dialog->edtUseFile, Dialog->spedEventsNext}) {
            Field->setFocus();
            QTest::keyClick(Field, Qt::Key_Return);
            EXPECT_TRUE(Dialog->isVisible()) << Field->metaObject()->className();
        }
        Click(Dialog->btnCancel);
    });
    EXPECT_EQ(Result, ui::mrCancel);
    EXPECT_EQ(testutil::ReadFile(Settings()), Before);
    ExpectNoMessages();
}

// With a list open "Use Current" is enabled, yet Enter never presses it: the typed name stays.
TEST_F(ReminderOptionsTest, EnterWithAListOpenKeepsTheTypedNameAndBoundsTheSpinField) {
    // "Near" with 5 days is stored, so the days field is enabled for the Return test below.
    WriteSettings("ShowOnStartup=1\nShowEveryTime=0\nDaysPrior=5\n");
    CreateForms();
    EventsList->FileName = "/lists/Open.EVT";
    const std::string Before = testutil::ReadFile(Settings());
    QWidget *StartedAt = nullptr;
    const int Result = RunDialog([&] {
        TypeInto(Dialog->edtUseFile, "/lists/Typed.EVT");
        // Use Current is enabled here, yet Return in the field leaves the typed name in place.
        QTest::keyClick(Dialog->edtUseFile, Qt::Key_Return);
        EXPECT_EQ(Dialog->edtUseFile->text(), "/lists/Typed.EVT");
        // 150 is above the field's maximum of 99; Return brings it within bounds without pressing
        // a button.
        TypeInto(Dialog->spedDaysToGo, "150");
        QTest::keyClick(Dialog->spedDaysToGo, Qt::Key_Return);
        EXPECT_EQ(Dialog->spedDaysToGo->text(), "99") << "brought within its limits";
        EXPECT_EQ(Dialog->edtUseFile->text(), "/lists/Typed.EVT");
        // Pressed once, it is no default afterwards.
        Click(Dialog->btnUseCurrent);
        // The click above put the open list's name in the field, so the typed name replaces it
        // before Return is tried again.
        TypeInto(Dialog->edtUseFile, "/lists/Typed.EVT");
        QTest::keyClick(Dialog->edtUseFile, Qt::Key_Return);
        EXPECT_EQ(Dialog->edtUseFile->text(), "/lists/Typed.EVT");
        EXPECT_TRUE(Dialog->isVisible());
        Click(Dialog->btnCancel);
    });
    EXPECT_EQ(Result, ui::mrCancel);
    // A second showing of the same dialog must start with focus on its first control, not where
    // the first showing left it.
    RunDialog([&] {
        StartedAt = Dialog->focusWidget();
        Click(Dialog->btnCancel);
    });
    EXPECT_EQ(StartedAt, Dialog->chkShowOnStartup) << "shown again, at its first field";
    EXPECT_EQ(testutil::ReadFile(Settings()), Before);
    ExpectNoMessages();
}

// After OK with the reminder on, the log-on entry's Exec line must name the quoted Kisworth beside
// the program, each on a line of its own.
TEST_F(ReminderOptionsTest, SwitchingOnWritesTheLogOnEntryForTheReminderBesideTheProgram) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    WriteSettings("ShowOnStartup=0\n");
    CreateForms();
    const int Result = RunDialog([&] {
        EXPECT_EQ(Dialog->windowTitle(), "Reminder Options");
        Click(Dialog->chkShowOnStartup);
        TypeInto(Dialog->edtUseFile, QString::fromStdString(List.string()));
        Click(Dialog->btnOK);
    });
    EXPECT_EQ(Result, ui::mrOk);
    const std::string Content = testutil::ReadFile(Entry);
    EXPECT_NE(Content.find("\nExec=\"" + (Program / "Kisworth").string() + "\"\n"),
              std::string::npos)
        << Content;
}

TEST_F(ReminderOptionsTest, RefusedLogOnEntryStillClosesTheDialogWithOk) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    testutil::WriteFile(Temp.Path() / "plain", "");
    // XDG_CONFIG_HOME points beneath a regular file, so no folder can be created there.
    const testutil::ScopedEnv Blocked("XDG_CONFIG_HOME",
                                      (Temp.Path() / "plain" / "config").string());
    WriteSettings("ShowOnStartup=1\nUseFile=" + List.string() + "\n");
    CreateForms();
    const int Result = RunDialog([&] {
        try {
            // Calling the handler directly lets the exception reach the test instead of a message
            // box.
            Dialog->btnOKClick();
            ADD_FAILURE() << "no error";
        } catch (const platform::ERegistryException &Error) {
            EXPECT_STREQ(Error.what(), "Failed to set data for 'Tolbrane Event Reminder'");
        }
    });
    // The dialog still closes with OK, and all eight keys are already on disk, so the settings are
    // written before the entry is attempted.
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_EQ(Stored().size(), 8u) << "the settings stay written";
}

// Desktops look for the program of the entry before they undo its escapes, so no spelling
// of a "%" can name it.
TEST_F(ReminderOptionsTest, AProgramFolderWithAPercentSignRefusesTheLogOnEntry) {
    const fs::path List = Temp.Path() / "list.EVT";
    testutil::WriteFile(List, "");
    // A plain percent sign, a doubled one and an escape-like sequence are all refused.
    for (const char *Folder : {"100% sure", "%%", "a%20b"}) {
        SCOPED_TRACE(Folder);
        // Program is changed before Restart so that the forms created next see the new folder.
        Program = Temp.Path() / Folder;
        Restart();
        WriteSettings("ShowOnStartup=1\nUseFile=" + List.string() + "\n");
        CreateForms();
        // Through the OK button, the refusal is shown as an error box, which this answer closes.
        ui::testing::QueueAnswer(ui::mrOk);
        const int Result = RunDialog([&] { Click(Dialog->btnOK); });
        EXPECT_EQ(Result, ui::mrOk);
        ASSERT_EQ(ui::testing::Messages().size(), 1u);
        EXPECT_EQ(ui::testing::Messages()[0].Text,
                  "Failed to set data for 'Tolbrane Event Reminder'");
        EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
        EXPECT_FALSE(fs::exists(Entry));
        // ShowOnStartup=1 stays stored first although no entry was written.
        EXPECT_EQ(Stored().at(0), std::make_pair(std::string("ShowOnStartup"), std::string("1")));
    }
}

// With the program path beneath a regular file, the settings file beside it cannot be written. OK
// then throws, the dialog stays open, and the log-on entry is left as it was, so the settings are
// written before the entry is touched.
TEST_F(ReminderOptionsTest, RefusedSettingsKeepTheDialogOpenAndTheLogOnEntryAlone) {
    const std::string NotAFolder = ": Not a directory.";
    fs::create_directories(Autostart);
    testutil::WriteFile(Entry, "before");
    testutil::WriteFile(Temp.Path() / "plain", "");
    platform::SetProgramPathForTest((Temp.Path() / "plain" / "Tolbrane").string());
    CreateForms();
    bool OpenAfterOk = false;
    const int Result = RunDialog([&] {
        try {
            Dialog->btnOKClick();
            ADD_FAILURE() << "no error";
        } catch (const platform::EIniFileError &Error) {
            // The message is the settings path followed by ": Not a directory."
            EXPECT_EQ(Error.what(), "Unable to write to " + Settings().string() + NotAFolder);
        }
        OpenAfterOk = Dialog->isVisible();
        Click(Dialog->btnCancel);
    });
    EXPECT_TRUE(OpenAfterOk);
    EXPECT_EQ(Result, ui::mrCancel);
    EXPECT_EQ(testutil::ReadFile(Entry), "before");
    // Nor can the main window write its settings at its end, which it reports.
    ui::testing::QueueAnswer(ui::mrOk);
    // Running TearDown here destroys the forms; the main window's attempt to save its settings
    // then fails and is reported in a box, which the queued answer closes.
    TearDown();
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text,
              QString::fromStdString("Unable to write to " + Settings().string() + NotAFolder));
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
}

// The menu item is enabled at start-up, and when the dialog closes it follows the stored keys. It
// is enabled only with ShowOnStartup=1 and a name that is not blank once blanks and tabs are
// trimmed. The file need not exist (x.EVT is never created); "yes" counts as off, and the
// cancelled checkbox click changes nothing.
TEST_F(ReminderOptionsTest, ForthcomingItemFollowsTheSettingsOnDiskWhenTheDialogCloses) {
    const struct {
        const char *What;
        std::string Settings;
        bool Ok;
        bool Enabled;
    } Cases[] = {
        {"on with a file, changes cancelled", "ShowOnStartup=1\nUseFile=x.EVT\n", false, true},
        {"on without a file", "ShowOnStartup=1\n", false, false},
        {"on with a name of blanks and tabs only", "ShowOnStartup=1\nUseFile=\" \t \"\n", false,
         false},
        {"on with blanks and tabs around a name", "ShowOnStartup=1\nUseFile=\" \tx.EVT \"\n", false,
         true},
        {"off with a file", "ShowOnStartup=0\nUseFile=x.EVT\n", false, false},
        {"not a number", "ShowOnStartup=yes\nUseFile=x.EVT\n", false, false},
        {"switched off by OK", "ShowOnStartup=1\nUseFile=x.EVT\n", true, false},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        WriteSettings(C.Settings);
        CreateForms();
        EXPECT_TRUE(Main->mnuVForthcomingEvents->isEnabled()) << "enabled at start-up";
        // Queued before the trigger so it runs inside the modal loop the menu action starts;
        // Dialog as context ties the call to the dialog.
        QTimer::singleShot(0, Dialog, [&] {
            Click(Dialog->chkShowOnStartup);
            Click(C.Ok ? Dialog->btnOK : Dialog->btnCancel);
        });
        // Returns only once the dialog has closed, so the checks below see the state after
        // closing.
        Main->mnuOReminder->trigger();
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Main->mnuVForthcomingEvents->isEnabled(), C.Enabled);
        ExpectNoMessages();
        Restart();
    }
}

// The launch of the reminder from View > Forthcoming Anniversaries, with a stand-in reminder
// that logs its start, runs until the test lets it end (or gives up after half a minute) and
// logs its end.
class ForthcomingTest : public ReminderOptionsTest {
protected:
    fs::path Log = Program / "log";

    // The script appends "start" and its arguments, then polls every 10 ms for a "go" file beside
    // it. After 3000 polls, about 30 seconds, it logs "gave up" and exits; otherwise it logs "end"
    // once "go" appears. owner_all makes it executable.
    static void InstallReminder(const fs::path &Folder) {
        fs::create_directories(Folder);
        testutil::WriteFile(
            Folder / "Kisworth",
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "echo \"start $*\" >> \"$d/log\"\n"
            "i=0\n"
            "while [ ! -e \"$d/go\" ]; do\n"
            "  i=$((i + 1)); [ $i -gt 3000 ] && echo gave up >> \"$d/log\" && exit\n"
            "  sleep 0.01\n"
            "done\n"
            "echo end >> \"$d/log\"\n");
        fs::permissions(Folder / "Kisworth", fs::perms::owner_all);
    }

    // Lets the stand-ins beside the program end.
    void Release() const { testutil::WriteFile(Program / "go", ""); }
    std::string Logged() const { return testutil::ReadFile(Log); }

    // Runs Action once, as soon as Condition holds, on the program's own timer.
    static void Once(QTimer &Timer, std::function<bool()> Condition, std::function<void()> Action) {
        // The timer is captured by reference, so it must outlive every tick; the test's local
        // QTimer objects last until the trigger returns.
        QObject::connect(&Timer, &QTimer::timeout, [&Timer, Condition, Action] {
            if (!Condition())
                return;
            // Stopping before Action matters: Action may start a nested wait that runs the event
            // loop, in which this timer would fire again.
            Timer.stop();
            Action();
        });
        Timer.start(10);
    }

    // No stand-in a failed test left waiting outlives it.
    void TearDown() override {
        Release();
        ReminderOptionsTest::TearDown();
    }
};

// The trigger starts the reminder with -F and waits for it to end, processing events meanwhile.
// The timer's second tick writes "go", so the wait can only end if the timer keeps running during
// it.
TEST_F(ForthcomingTest, StartsTheReminderWithFAndWaitsWhileTheProgramWorksOn) {
    InstallReminder(Program);
    CreateForms();
    // The reminder ends on the second tick of the program's own timer, so only a wait that
    // lets the program work on can end.
    int Ticks = 0;
    QTimer Timer;
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        if (++Ticks == 2)
            Release();
    });
    Timer.start(20);
    Main->mnuVForthcomingEvents->trigger();
    EXPECT_EQ(Logged(), "start -F\nend\n");
    EXPECT_GE(Ticks, 2) << "the program's own timer ran during the wait";
    ExpectNoMessages();
}

TEST_F(ForthcomingTest, ASecondLaunchDuringTheWaitNestsInsideIt) {
    InstallReminder(Program);
    CreateForms();
    QTimer Again, Both;
    Once(
        Again, [&] { return Logged() == "start -F\n"; },
        [&] { Main->mnuVForthcomingEvents->trigger(); });
    Once(
        Both, [&] { return Logged() == "start -F\nstart -F\n"; }, [&] { Release(); });
    Main->mnuVForthcomingEvents->trigger();
    EXPECT_EQ(Logged(), "start -F\nstart -F\nend\nend\n");
}

// Raising the terminated flag while the reminder runs ends the wait without ending the reminder,
// which logs "end" only after Release.
TEST_F(ForthcomingTest, ClosingTheProgramEndsTheWaitAndLeavesTheReminderRunning) {
    InstallReminder(Program);
    CreateForms();
    QTimer Close;
    Once(
        Close, [&] { return Logged() == "start -F\n"; }, [] { ui::SetTerminatedForTest(true); });
    Main->mnuVForthcomingEvents->trigger();
    // The flag is lowered again before the checks below.
    ui::SetTerminatedForTest(false);
    EXPECT_EQ(Logged(), "start -F\n") << "the wait ended while the reminder ran";
    Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Logged() == "start -F\nend\n"; }, 30000))
        << "the reminder ran to its end: " << Logged();
}

// A stand-in started by mistake would end at once, and the wait would last until it had.
TEST_F(ForthcomingTest, WithoutAReminderBesideTheProgramOrOnThePathNothingHappens) {
    const fs::path Current = Temp.Path() / "current";
    InstallReminder(Current);
    testutil::WriteFile(Current / "go", "");
    fs::current_path(Current);
    const testutil::ScopedEnv Path("PATH", ".::/usr/bin:/bin");
    CreateForms();
    Main->mnuVForthcomingEvents->trigger();
    EXPECT_FALSE(fs::exists(Current / "log")) << "the current folder is not searched";
    ExpectNoMessages();
}

} // namespace
