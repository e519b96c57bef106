// The whole configuration program's forms, created as its start-up creates them, in the test's
// sandbox. The program file is a link to the built Tolbrane, so the windows find its version
// information.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "anniversaries.h"
#include "configurator/main.h"
#include "configurator/startup.h"
#include "core/evntlist.h"
#include "platform/inifile.h"
#include "sandbox.h"
#include "testutil.h"
#include "ui/listbox.h"
#include "ui/msgdlg.h"
#include "ui/radiogroup.h"

using testutil::TAnniversary;

class ProgramFixture : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    std::filesystem::path ProgramFolder = Dir.Path() / "prog";
    std::string ProgramFile = (ProgramFolder / "Tolbrane").string();
    testutil::TSandbox Sandbox{Dir, ProgramFile};
    std::optional<tolbrane::TForms> Forms;

    void SetUp() override {
        std::filesystem::create_symlink(BUILD_BIN_DIR "/Tolbrane", ProgramFile);
        tolbrane::InitializeUnits();
    }

    // The forms go before the sandbox: their end writes the settings.
    void TearDown() override {
        Forms.reset();
        tolbrane::SetFormCreatedHookForTest({});
    }

    std::string SettingsFile() const { return (ProgramFolder / "Tolbrane.INI").string(); }

    // A list file in the test's folder that the main window opens at start-up, which then
    // shows June (the start month is not the current one).
    std::string StartWithList(const std::vector<TAnniversary> &Items,
                              const std::string &Name = "dates.EVT") {
        const std::string File = WriteList(Items, Name);
        platform::TIniFile Settings(SettingsFile());
        Settings.WriteString("Startup", "LoadFile", File);
        Settings.WriteBool("Startup", "UseCurrentMonth", true);
        return File;
    }

    std::string WriteList(const std::vector<TAnniversary> &Items, const std::string &Name) {
        testutil::WriteListFile(Dir.File(Name), Items);
        return Dir.File(Name);
    }

    void CreateForms(const QStringList &Arguments = {}) { Forms.emplace(Arguments); }

    void ShowMain() {
        tolbrane::frmMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tolbrane::frmMain));
        tolbrane::frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tolbrane::frmMain));
    }

    // Runs Actions once Dialog is the open modal window; closes it with Cancel if they leave
    // it open.
    static void WhenModal(QDialog *Dialog, const std::function<void()> &Actions) {
        QTimer::singleShot(0, [Dialog, Actions] {
            EXPECT_EQ(QApplication::activeModalWidget(), Dialog) << "the dialog did not open";
            Actions();
            if (Dialog->isVisible())
                Dialog->reject();
        });
    }

    // The shown month and selected row of the main window.
    static std::pair<int, int> View() {
        return {tolbrane::frmMain->ShownMonth(), tolbrane::frmMain->lstEvents->ItemIndex()};
    }

    static std::vector<ui::testing::TMessageRecord> &Messages() { return ui::testing::Messages(); }
    static std::vector<unsigned> &Beeps() { return ui::testing::Beeps(); }
};
