// The reminder options dialog with the main window that owns the list, in the test's sandbox.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "configurator/main.h"
#include "configurator/remopts.h"
#include "core/utils.h"
#include "platform/inifile.h"
#include "sandbox.h"
#include "testutil.h"
#include "ui/msgdlg.h"
#include "ui/spinedit.h"

// The "Kisworth" section as it lies on disk, key by key in file order.
using Section = std::vector<std::pair<std::string, std::string>>;

class ReminderOptionsFixture : public ::testing::Test {
protected:
    testutil::TempDir Temp;
    std::filesystem::path Program = Temp.Path() / "program folder";
    std::filesystem::path Autostart = Temp.Path() / "config" / "autostart";
    std::filesystem::path Entry = Autostart / "tolbrane-event-reminder.desktop";
    // Optional only so that Restart can begin a new one.
    std::optional<testutil::TSandbox> Sandbox{std::in_place, Temp, Program / "Tolbrane"};
    tolbrane::TfrmMain *Main = nullptr;
    tolbrane::TfrmReminderOptions *Dialog = nullptr;

    // The forms go before the sandbox: their end writes the settings.
    void TearDown() override {
        delete Dialog;
        delete Main;
        Dialog = nullptr;
        Main = nullptr;
    }

    // A fresh start for the next case of a table: no forms, no settings, no log-on entry.
    void Restart() {
        TearDown();
        Sandbox.reset();
        // Named in full: the program's path that Settings() goes by is gone by now.
        std::filesystem::remove(Program / "Tolbrane.INI");
        std::filesystem::remove_all(Autostart);
        Sandbox.emplace(Temp, Program / "Tolbrane");
    }

    // The main window comes first, as at start-up: it owns the anniversaries list.
    void CreateForms() {
        Main = new tolbrane::TfrmMain(QStringList());
        Dialog = new tolbrane::TfrmReminderOptions;
    }

    std::filesystem::path Settings() const { return Utils::SettingsFileName(); }

    void WriteSettings(const std::string &Lines) {
        testutil::WriteFile(Settings(), "[Kisworth]\n" + Lines);
    }

    Section Stored() const {
        platform::TIniFile Ini(Settings().string());
        Section Keys;
        for (const std::string &Key : Ini.ReadSectionKeys("Kisworth"))
            Keys.emplace_back(Key, Ini.ReadString("Kisworth", Key, "?"));
        return Keys;
    }

    // Shows the dialog modally, runs Inside while it is up (which should end it), and
    // returns its result; a dialog that Inside left open is cancelled.
    int RunDialog(const std::function<void()> &Inside) {
        QTimer::singleShot(0, Dialog, [this, Inside] {
            Inside();
            if (Dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                Dialog->reject();
            }
        });
        return Dialog->ShowModal();
    }

    static void Click(QWidget *Control) { QTest::mouseClick(Control, Qt::LeftButton); }

    static void TypeInto(QLineEdit *Field, const QString &Text) {
        Field->setFocus();
        Field->selectAll();
        QTest::keyClicks(Field, Text);
    }

    static void TypeInto(ui::TSpinEdit *Field, const QString &Text) {
        Field->setFocus();
        Field->selectAll();
        QTest::keyClicks(Field, Text);
    }

    void ExpectNoMessages() {
        EXPECT_TRUE(ui::testing::Messages().empty());
        EXPECT_TRUE(ui::testing::Beeps().empty());
    }
};
