// The built program end to end: a copy of it in a temporary folder with its settings file,
// today fixed by libfaketime, no display but the offscreen one.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <gtest/gtest.h>

#include "remindertest.h"

namespace {

const char *const FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
// A start or an end that has not come by then never will; a loaded machine with a sanitized
// build takes seconds to bring the program up.
constexpr int HangLimit = 120000;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FakeTimeLibrary))
            GTEST_SKIP() << "libfaketime is not installed";
        std::filesystem::copy_file(std::string(BUILD_BIN_DIR) + "/Kisworth", Dir.File("Kisworth"));
    }
    void TearDown() override {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(5000);
        }
    }

    void Settings(const std::string &Lines) {
        testutil::WriteFile(Dir.File("Tolbrane.INI"), "[Kisworth]\n" + Lines);
    }

    // Starts the copy as if it were noon of Today.
    void Start(const char *Today, const QStringList &Args = {},
               const QString &Platform = "offscreen") {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.remove("DISPLAY");
        Env.remove("WAYLAND_DISPLAY");
        Env.insert("QT_QPA_PLATFORM", Platform);
        Env.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.Path().string()));
        Env.insert("LD_PRELOAD", FakeTimeLibrary);
        Env.insert("FAKETIME", QStringLiteral("@%1 12:00:00").arg(Today));
        Env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        // A sanitized build must accept the preloaded clock ahead of its own runtime.
        Env.insert("ASAN_OPTIONS", Env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        Process.setProcessEnvironment(Env);
        Process.setProgram(QString::fromStdString(Dir.File("Kisworth")));
        Process.setArguments(Args);
        Process.start();
        ASSERT_TRUE(Process.waitForStarted(HangLimit));
    }

    void ExpectCleanExit() {
        ASSERT_TRUE(Process.waitForFinished(HangLimit)) << "still running";
        EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Process.exitCode(), 0);
    }

    testutil::TempDir Dir;
    QProcess Process;
};

TEST_F(ProgramTest, NotConfiguredWaitsForTheMessageToBeClosed) {
    Start("2024-03-03");
    EXPECT_FALSE(Process.waitForFinished(1000));
    EXPECT_EQ(Process.state(), QProcess::Running);
}

// Without any display platform an application object would abort the program.
TEST_F(ProgramTest, NotDueEndsAtOnceWithoutTouchingTheDisplay) {
    remindertest::WriteListFile(Dir.File("list.evt"), {{3, 10, "Wedding", 1990}});
    Settings("UseFile=" + Dir.File("list.evt") + "\nDaysPrior=6\n");
    Start("2024-03-03", {}, "no-such-platform");
    ExpectCleanExit();
}

TEST_F(ProgramTest, DueWindowClosesItselfAfterItsInterval) {
    remindertest::WriteListFile(Dir.File("list.evt"), {{3, 10, "Wedding", 1990}});
    Settings("UseFile=" + Dir.File("list.evt") + "\nDaysPrior=7\nShowForSecs=1\n");
    Start("2024-03-03");
    EXPECT_FALSE(Process.waitForFinished(700)) << "closed before its second was up";
    ExpectCleanExit();
}

TEST_F(ProgramTest, ForcedWindowStaysOpen) {
    remindertest::WriteListFile(Dir.File("list.evt"), {{3, 10, "Wedding", 1990}});
    Settings("UseFile=" + Dir.File("list.evt") + "\nDaysPrior=-1\nShowForSecs=1\n");
    Start("2024-03-03", {"-F"});
    EXPECT_FALSE(Process.waitForFinished(2500));
}

} // namespace
