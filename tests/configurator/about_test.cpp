#include "configurator/about.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "configurator/splash.h"
#include "programfixture.h"

namespace {

using tolbrane::frmAbout;

const QString Notice = "Copyright (C) 2026 The Tolbrane developers";

// Holds the three label texts in window order; the defaulted == compares them member by member, so
// EXPECT_EQ can check a whole window at once.
struct TLabels {
    QString Product, Version, Notice;
    bool operator==(const TLabels &) const = default;
};

// GoogleTest finds this overload to print a TLabels in failure messages, as {product | version |
// notice}.
void PrintTo(const TLabels &L, std::ostream *Out) {
    *Out << '{' << L.Product.toStdString() << " | " << L.Version.toStdString() << " | "
         << L.Notice.toStdString() << '}';
}

TLabels Labels(const tolbrane::TfrmAbout &About) {
    return {About.lblSystemName->text(), About.lblVersion->text(), About.lblCopyright->text()};
}
TLabels Labels(const tolbrane::TfrmSplash &Splash) {
    return {Splash.Label1->text(), Splash.Label2->text(), Splash.Label3->text()};
}

class AboutTest : public ProgramFixture {
protected:
    // The splash window is a global created with new by the tests themselves, so it is deleted and
    // reset before the base teardown; deleting nullptr does nothing in tests that never made one.
    void TearDown() override {
        delete tolbrane::frmSplash;
        tolbrane::frmSplash = nullptr;
        ProgramFixture::TearDown();
    }
};

// Both windows read the running program's version information each time they are shown.
TEST_F(AboutTest, WindowsShowTheVersionOfTheProgramFile) {
    // A text file holding a version-like line but no version information, which must give an empty
    // version and an empty notice.
    testutil::WriteFile(Dir.File("notes.txt"), "1.2.0.0\n");
    const struct {
        std::string Program;
        TLabels Expected;
    } Cases[] = {
        {ProgramFile, {"Tolbrane Anniversary Reminder", "Version - 1.2.0.0", Notice}},
        {Dir.File("notes.txt"), {"Tolbrane Anniversary Reminder", "Version - ", ""}},
        {BUILD_DIR "/configurator/mkverblock", {"Tolbrane Anniversary Reminder", "Version - ", ""}},
        {ProgramFile, {"Tolbrane Anniversary Reminder", "Version - 1.2.0.0", Notice}},
    };
    tolbrane::TfrmAbout About;
    tolbrane::frmSplash = new tolbrane::TfrmSplash;
    // Both windows are hidden at the end of each pass, so the next show() shows them again and
    // makes them read the new program path.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Program);
        platform::SetProgramPathForTest(Case.Program);
        About.show();
        tolbrane::frmSplash->show();
        EXPECT_EQ(Labels(About), Case.Expected);
        EXPECT_EQ(Labels(*tolbrane::frmSplash), Case.Expected);
        About.hide();
        tolbrane::frmSplash->hide();
    }
    EXPECT_TRUE(Messages().empty()) << "a missing version is not reported";
}

TEST_F(AboutTest, HelpAboutShowsTheBoxModally) {
    CreateForms();
    ShowMain();
    EXPECT_EQ(tolbrane::frmMain->mnuHAbout->text(), "About Tolbrane...");
    TLabels Shown;
    // Shown is filled inside the modal callback and compared only after the menu trigger returns.
    WhenModal(frmAbout, [&] {
        Shown = Labels(*frmAbout);
        EXPECT_EQ(frmAbout->windowTitle(), "About");
        EXPECT_FALSE(frmAbout->windowIcon().isNull());
        EXPECT_EQ(frmAbout->Icon->pixmap().size(), QSize(32, 32));
        EXPECT_TRUE(frmAbout->btnOK->isDefault());
        // The grab is saved to the build folder for viewing; its result is not checked here.
        frmAbout->grab().save(BUILD_DIR "/about.png");
        QTest::mouseClick(frmAbout->btnOK, Qt::LeftButton);
        EXPECT_FALSE(frmAbout->isVisible());
    });
    tolbrane::frmMain->mnuHAbout->trigger();
    EXPECT_EQ(Shown, (TLabels{"Tolbrane Anniversary Reminder", "Version - 1.2.0.0", Notice}));

    // Shown again, the box reads the program file again; its close box returns as well.
    testutil::WriteFile(Dir.File("other"), "no version here");
    // A file without version information: showing the box a second time must clear the version and
    // the notice that the first showing filled.
    platform::SetProgramPathForTest(Dir.File("other"));
    WhenModal(frmAbout, [&] {
        Shown = Labels(*frmAbout);
        frmAbout->close();
    });
    tolbrane::frmMain->mnuHAbout->trigger();
    EXPECT_EQ(Shown, (TLabels{"Tolbrane Anniversary Reminder", "Version - ", ""}));
    EXPECT_FALSE(frmAbout->isVisible());
    EXPECT_TRUE(Messages().empty());
}

// The box has no cancel button: Esc leaves it open; Enter presses OK, its default button.
TEST_F(AboutTest, EscLeavesTheBoxOpenAndEnterPressesOk) {
    CreateForms();
    ShowMain();
    // Each flag starts as the opposite of its expected value, so a callback that never ran fails
    // both checks.
    bool OpenAfterEsc = false;
    bool OpenAfterEnter = true;
    WhenModal(frmAbout, [&] {
        QTest::keyClick(frmAbout, Qt::Key_Escape);
        OpenAfterEsc = frmAbout->isVisible();
        QTest::keyClick(frmAbout, Qt::Key_Return);
        OpenAfterEnter = frmAbout->isVisible();
    });
    // ShowModal returns mrOk because Enter pressed the OK button.
    EXPECT_EQ(frmAbout->ShowModal(), ui::mrOk);
    EXPECT_TRUE(OpenAfterEsc);
    EXPECT_FALSE(OpenAfterEnter);
}

TEST_F(AboutTest, SplashIsAFramelessWindowOnTopInTheMiddleOfTheScreen) {
    tolbrane::frmSplash = new tolbrane::TfrmSplash;
    tolbrane::TfrmSplash &Splash = *tolbrane::frmSplash;
    EXPECT_EQ(Splash.parent(), nullptr);
    EXPECT_TRUE(Splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Splash.size(), QSize(427, 184));
    Splash.show();
    // Placement is read only after the window is exposed, since the window system may move it when
    // it maps it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Splash));
    const QPoint Centre = Splash.screen()->availableGeometry().center();
    // Within 2 pixels of the middle, counting the x and y distances together, which allows for
    // rounding of the odd sizes.
    EXPECT_LE((Splash.geometry().center() - Centre).manhattanLength(), 2);
    EXPECT_TRUE(Splash.Label1->font().bold());
    EXPECT_EQ(Splash.Label1->font().pixelSize(), 16);
    for (QLabel *Label : {Splash.Label1, Splash.Label2, Splash.Label3})
        EXPECT_EQ(Label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(Splash.grab().save(BUILD_DIR "/splash.png"));
}

} // namespace
