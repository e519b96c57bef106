// Handlers connected through the guard: what they throw is shown where the signal arrives.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "sandbox.h"
#include "ui/guarded.h"
#include "ui/msgdlg.h"

namespace {

class GuardedTest : public ::testing::Test {
protected:
    // Dir is declared before Sandbox so that Sandbox is built after the folder exists and is
    // destroyed before the folder is removed.
    testutil::TempDir Dir;
    testutil::TSandbox Sandbox{Dir, "Tolbrane"};
};

// A window of ours: its handler fails on the first click only.
class TForm : public QWidget {
public:
    QPushButton *btnSave = new QPushButton("Save", this);
    int Clicks = 0;

    TForm() { connect(btnSave, &QPushButton::clicked, this, ui::Guarded(this, &TForm::Save)); }

    void Save() {
        // The pre-increment makes the first click count 1 and throw; later clicks are counted and
        // return normally.
        if (++Clicks == 1)
            throw std::runtime_error("Unable to write to /ro/list.EVT");
    }
};

TEST_F(GuardedTest, AFailingClickShowsTheErrorBoxAndTheWindowGoesOn) {
    TForm Form;
    Form.show();
    // The answer is queued before the click because the error box comes up during the click, and
    // the sandbox fails a box with no answer waiting.
    ui::testing::QueueAnswer(ui::mrOk);
    QTest::mouseClick(Form.btnSave, Qt::LeftButton);
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text, "Unable to write to /ro/list.EVT");
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
    EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
    // The second click succeeds, so no box comes up and no answer is needed; the message count
    // stays at one.
    QTest::mouseClick(Form.btnSave, Qt::LeftButton);
    EXPECT_EQ(Form.Clicks, 2);
    EXPECT_EQ(ui::testing::Messages().size(), 1u);
}

TEST_F(GuardedTest, ALambdaGetsTheSignalsArgumentsAndItsErrorIsShown) {
    QCheckBox Box("Remind me");
    std::vector<bool> States;
    // The lambda is guarded without an owning object, and toggled's bool reaches it unchanged.
    QObject::connect(&Box, &QCheckBox::toggled, &Box, ui::Guarded([&](bool Checked) {
        States.push_back(Checked);
        if (!Checked)
            throw std::runtime_error("Failed to set data for 'x'");
    }));
    ui::testing::QueueAnswer(ui::mrOk);
    Box.show();
    // The first click checks the box and records true; the second unchecks it, records false and
    // throws, which uses the queued answer.
    QTest::mouseClick(&Box, Qt::LeftButton);
    QTest::mouseClick(&Box, Qt::LeftButton);
    EXPECT_EQ(States, (std::vector<bool>{true, false}));
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text, "Failed to set data for 'x'");
}

} // namespace
