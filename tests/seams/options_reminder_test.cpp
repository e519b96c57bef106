// The reminder options as the user sets them, then the reminder's start-up on the settings file
// that their OK wrote.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "configurator/remoptsfixture.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "focus.h"
#include "reminder/remain.h"
#include "reminder/remindertest.h"
#include "reminder/startup.h"
#include "ui/edit.h"

namespace {

using kisworth::TStartupPath;
using remindertest::At;

const char *const NotConfiguredText =
    "You need to configure this program using the 'Reminder...' options in the 'Tolbrane "
    "Event Configuration' utility.";

class OptionsReminderTest : public ReminderOptionsFixture {
protected:
    std::string List = (Temp.Path() / "list.EVT").string();

    // Restart ends the reminder's run too, its window first.
    void TearDown() override {
        Reminder.reset();
        Startup.Release();
        ReminderOptionsFixture::TearDown();
    }

    // Options > Reminder... through the main window's menu, with Inside run while the dialog is
    // up; then whether View > Forthcoming Anniversaries... is enabled.
    bool SetOptions(const std::function<void()> &Inside) {
        CreateForms();
        QTimer::singleShot(0, Dialog, [this, Inside] {
            // Focus moves, and fields are left, only in the active window.
            Dialog->activateWindow();
            EXPECT_TRUE(testutil::WaitForFocus(Dialog));
            Inside();
            if (Dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                Dialog->reject();
            }
        });
        Main->mnuOReminder->trigger();
        return Main->mnuVForthcomingEvents->isEnabled();
    }

    // The configuration program has ended when the reminder starts beside it; the reminder then
    // owns the anniversaries list.
    void EndConfigurator() {
        delete Dialog;
        delete Main;
        Dialog = nullptr;
        Main = nullptr;
        platform::SetProgramPathForTest((Program / "Kisworth").string());
    }

    kisworth::TStartupPlan PlanReminder(const std::vector<std::string> &Args, TDateTime Today) {
        EndConfigurator();
        kisworth::OpenSettingsFile();
        return kisworth::PlanStartup(Args, Today);
    }

    // The window the start-up shows, with the lines it lists.
    QStringList ShowReminder(const kisworth::TStartupPlan &Plan, TDateTime Today) {
        Dateutil::SetNowForTest(Today);
        Reminder.emplace();
        Reminder->FCloseInterval = Plan.CloseInterval;
        Reminder->show();
        QStringList Lines;
        for (int I = 0; I < Reminder->lstEvents->count(); ++I)
            Lines << Reminder->lstEvents->item(I)->text();
        return Lines;
    }

    remindertest::TStartupState Startup;
    std::optional<kisworth::TfrmMain> Reminder;
};

TEST_F(OptionsReminderTest, AFileNameWithBlanksAroundItIsTheListTheReminderLoads) {
    testutil::WriteListFile(List, {{6, 25, "Ten days on"}, {7, 15, "Thirty days on"}});
    const struct {
        const char *What;
        TDateTime Today;
        TStartupPath Path;
        int32_t DaysToGo;
    } Cases[] = {
        {"due", At(2024, 6, 15), TStartupPath::ShowWindow, 10},
        {"not yet due", At(2024, 6, 26), TStartupPath::NotDue, 19},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        const bool Forthcoming = SetOptions([&] {
            Click(Dialog->chkShowOnStartup);
            TypeInto(Dialog->edtUseFile, QString::fromStdString("  " + List + "  "));
            Click(Dialog->rdoShowOnlyWhenNear);
            TypeInto(Dialog->spedDaysToGo, "14");
            Click(Dialog->btnOK);
        });
        EXPECT_TRUE(Forthcoming);
        EXPECT_EQ(platform::TIniFile(Settings().string()).ReadString("Kisworth", "UseFile", ""),
                  "  " + List + "  ")
            << "the options keep the blanks";
        const kisworth::TStartupPlan Plan = PlanReminder({}, C.Today);
        ASSERT_NE(EventsList, nullptr);
        EXPECT_EQ(EventsList->EventCount(), 2);
        EXPECT_EQ(Plan.Path, C.Path);
        EXPECT_EQ(Plan.Threshold, 14);
        EXPECT_EQ(Plan.DaysToGo, C.DaysToGo);
        ExpectNoMessages();
        Restart();
    }
}

// A name pasted with tabs and blanks around it is trimmed alike by the options' check and by the
// reminder; tabs and blanks alone name no file.
TEST_F(OptionsReminderTest, TabsAndBlanksAroundANameAreTrimmedAlikeByTheCheckAndTheReminder) {
    testutil::WriteListFile(List, {{6, 25, "Ten days on"}});
    const QString Around = "\t " + QString::fromStdString(List) + " \t";
    const auto Paste = [this](const QString &Text) {
        QGuiApplication::clipboard()->setText(Text);
        Dialog->edtUseFile->setFocus();
        Dialog->edtUseFile->selectAll();
        QTest::keyClick(Dialog->edtUseFile, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Dialog->edtUseFile->text(), Text);
    };
    SetOptions([&] {
        Click(Dialog->chkShowOnStartup);
        Paste(" \t ");
        ui::testing::QueueAnswer(ui::mrOk);
        Click(Dialog->btnOK);
        Paste(Around);
        Click(Dialog->btnOK);
    });
    ASSERT_EQ(ui::testing::Messages().size(), 1u) << "only the field of tabs and blanks refused";
    EXPECT_EQ(ui::testing::Messages()[0].Text,
              "You must specify which file you wish to be reminded of anniversaries from.");
    EXPECT_EQ(platform::TIniFile(Settings().string()).ReadString("Kisworth", "UseFile", ""),
              Around.toStdString());
    PlanReminder({}, At(2024, 6, 15));
    ASSERT_NE(EventsList, nullptr);
    EXPECT_EQ(EventsList->EventCount(), 1);
}

// The reminder switched off names no file when the field holds nothing but blanks: the
// reminder, started with "-F", says it was never configured.
TEST_F(OptionsReminderTest, ANameOfBlanksOnlyLeavesTheReminderNotConfigured) {
    const bool Forthcoming = SetOptions([&] {
        Click(Dialog->chkShowOnStartup);
        TypeInto(Dialog->edtUseFile, "   ");
        Click(Dialog->chkShowOnStartup);
        Click(Dialog->btnOK);
    });
    EXPECT_FALSE(Forthcoming);
    EndConfigurator();
    // A window shown instead would hold the run: it is closed as soon as the run waits on it.
    QTimer Guard;
    Guard.setSingleShot(true);
    QObject::connect(&Guard, &QTimer::timeout, [] {
        for (QWidget *W : QApplication::topLevelWidgets())
            if (qobject_cast<kisworth::TfrmMain *>(W) && W->isVisible()) {
                ADD_FAILURE() << "the reminder window was shown";
                W->close();
            }
    });
    Guard.start(0);
    ui::testing::QueueAnswer(ui::mrOk);
    char Name[] = "Kisworth", Force[] = "-F";
    char *Argv[] = {Name, Force};
    int Argc = 2;
    EXPECT_EQ(kisworth::RunStartup(Argc, Argv), 0);
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text, NotConfiguredText);
    EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
}

// A number typed past a limit is accepted while typing and brought to the limit when the field
// is left or OK is pressed in it; the reminder goes by the value brought within.
TEST_F(OptionsReminderTest, NumbersTypedPastTheLimitsReachTheReminderAsTheLimits) {
    std::vector<testutil::TAnniversary> FirstOfEachMonth;
    for (int Month = 1; Month <= 12; ++Month)
        FirstOfEachMonth.push_back({Month, 1, "Month " + std::to_string(Month)});
    testutil::WriteListFile(List, FirstOfEachMonth);
    QString WhileTyping, DaysLeft, SecsLeft;
    SetOptions([&] {
        Click(Dialog->chkShowOnStartup);
        TypeInto(Dialog->edtUseFile, QString::fromStdString(List));
        Click(Dialog->rdoShowOnlyWhenNear);
        TypeInto(Dialog->spedDaysToGo, "150");
        WhileTyping = Dialog->spedDaysToGo->text();
        QTest::keyClick(Dialog->spedDaysToGo, Qt::Key_Tab);
        DaysLeft = Dialog->spedDaysToGo->text();
        Click(Dialog->rdoTimedClose);
        TypeInto(Dialog->spedShowTime, "250");
        QTest::keyClick(Dialog->spedShowTime, Qt::Key_Tab);
        SecsLeft = Dialog->spedShowTime->text();
        TypeInto(Dialog->spedEventsNext, "0");
        TypeInto(Dialog->spedEventsPrevious, "12");
        Click(Dialog->btnOK);
    });
    EXPECT_EQ(WhileTyping, "150");
    EXPECT_EQ(DaysLeft, "99");
    EXPECT_EQ(SecsLeft, "99");
    EXPECT_EQ(Dialog->spedEventsPrevious->text(), "10");
    EXPECT_EQ(Stored(), (Section{{"ShowOnStartup", "1"},
                                 {"UseFile", List},
                                 {"ShowEveryTime", "0"},
                                 {"DaysPrior", "99"},
                                 {"ManualClose", "0"},
                                 {"ShowForSecs", "99"},
                                 {"PriorEvents", "10"},
                                 {"NextEvents", "0"}}));

    const kisworth::TStartupPlan Plan = PlanReminder({}, At(2024, 6, 15));
    EXPECT_EQ(Plan.Path, TStartupPath::ShowWindow);
    EXPECT_EQ(Plan.Threshold, 99);
    EXPECT_EQ(Plan.CloseInterval, 99000);
    const QStringList Lines = ShowReminder(Plan, At(2024, 6, 15));
    ASSERT_EQ(Lines.size(), 11) << "ten earlier anniversaries and the next one";
    EXPECT_TRUE(Lines.front().contains("Month 9")) << Lines.front().toStdString();
    EXPECT_TRUE(Lines.back().startsWith("*  1 July")) << Lines.back().toStdString();
    ExpectNoMessages();
}

} // namespace
