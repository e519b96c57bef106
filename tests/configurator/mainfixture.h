// The main window and the add/edit dialog in the test's sandbox.
#pragma once

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "anniversaries.h"
#include "configurator/aeevent.h"
#include "configurator/main.h"
#include "core/evntlist.h"
#include "core/utils.h"
#include "platform/inifile.h"
#include "sandbox.h"
#include "testutil.h"
#include "ui/edit.h"
#include "ui/listbox.h"
#include "ui/maskedit.h"
#include "ui/msgdlg.h"
#include "ui/radiogroup.h"
#include "ui/spinedit.h"

using testutil::TAnniversary;

// Types Name into the real file dialog and presses its accept button; a refusal box that comes
// up is closed and returned as "text [caption]".
inline QString TypeAndAccept(QFileDialog *Dialog, const QString &Name) {
    Dialog->findChild<QLineEdit *>("fileNameEdit")->setText(Name);
    QString Refusal;
    QTimer::singleShot(0, [&Refusal] {
        if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            Refusal = Box->text() + " [" + Box->windowTitle() + "]";
            Box->reject();
        }
    });
    QMetaObject::invokeMethod(Dialog, "accept");
    return Refusal;
}

class MainFixture : public ::testing::Test {
protected:
    static constexpr uint16_t StartYear = 2024;

    testutil::TempDir Dir;
    std::filesystem::path ProgramFolder = Dir.Path() / "prog";
    testutil::TSandbox Sandbox{Dir, ProgramFolder / "Tolbrane"};
    tolbrane::TfrmMain *Main = nullptr;
    tolbrane::TfrmAEEvent *AEEvent = nullptr;

    // The forms go before the sandbox: their end writes the settings.
    void TearDown() override { Destroy(); }

    static void SetToday(int Year, unsigned Month, unsigned Day) {
        testutil::TSandbox::SetToday(Year, Month, Day);
    }

    // The forms in the order of the program's start-up.
    void Create(const QStringList &Arguments = {}) {
        Main = new tolbrane::TfrmMain(Arguments);
        AEEvent = new tolbrane::TfrmAEEvent;
    }
    void Show() {
        Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main));
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
    }
    // Another window of the program comes and goes, as a dialog does, and the main window is
    // active again.
    void ActivateAgain() {
        QWidget Other;
        Other.show();
        Other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
    }
    // Destroys the forms as the program's end does, the newest first.
    void Destroy() {
        delete AEEvent;
        AEEvent = nullptr;
        delete Main;
        Main = nullptr;
    }

    std::string SettingsFile() const { return (ProgramFolder / "Tolbrane.INI").string(); }
    void WriteSetting(const char *Section, const char *Key, const std::string &Value) {
        platform::TIniFile(SettingsFile()).WriteString(Section, Key, Value);
    }
    std::string Setting(const char *Section, const char *Key) {
        return platform::TIniFile(SettingsFile()).ReadString(Section, Key, "<missing>");
    }

    // A list file in the test's folder, remembered as the last used one.
    std::string LastUsedList(const std::vector<TAnniversary> &Items,
                             const char *Name = "last.EVT") {
        const std::string File = Dir.File(Name);
        testutil::WriteListFile(File, Items);
        WriteSetting("Startup", "LoadFile", File);
        return File;
    }

    // As a drag of Files arrives: it enters the window, then drops on it.
    void Drop(const QStringList &Files) {
        QMimeData Data;
        QList<QUrl> Urls;
        for (const QString &File : Files)
            Urls << QUrl::fromLocalFile(File);
        Data.setUrls(Urls);
        QDragEnterEvent Enter(QPoint(50, 50), Qt::CopyAction, &Data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Main, &Enter);
        ASSERT_TRUE(Enter.isAccepted());
        QDropEvent Event(QPointF(50, 50), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Main, &Event);
    }

    QStringList Lines() const {
        QStringList Result;
        for (int I = 0; I < Main->lstEvents->Count(); ++I)
            Result << Main->lstEvents->Line(I);
        return Result;
    }
    void ChooseMonth(int Month) {
        QTest::mouseClick(Main->rgpMonth->Button(Month - 1), Qt::LeftButton);
    }
    void ClickRow(int Row) {
        QTest::mouseClick(Main->lstEvents->viewport(), Qt::LeftButton, {},
                          Main->lstEvents->visualItemRect(Main->lstEvents->item(Row)).center());
    }
    void DoubleClickRow(int Row) {
        QTest::mouseDClick(Main->lstEvents->viewport(), Qt::LeftButton, {},
                           Main->lstEvents->visualItemRect(Main->lstEvents->item(Row)).center());
    }

    // Runs Actions once the add/edit dialog is open; it is cancelled if they leave it open.
    void WhenDialogOpens(const std::function<void()> &Actions) {
        QTimer::singleShot(0, [this, Actions] {
            ASSERT_TRUE(AEEvent->isVisible()) << "the add/edit dialog did not open";
            EXPECT_TRUE(QTest::qWaitForWindowActive(AEEvent));
            Actions();
            if (AEEvent->isVisible())
                AEEvent->reject();
        });
    }
    // Types into the dialog as a user does: the day over the whole field, the text, and the
    // year entered with Tab (which selects the whole field).
    void FillDialog(const QString &Day, const QString &Text, const QString &Year) {
        AEEvent->spedDayNumber->setFocus();
        AEEvent->spedDayNumber->selectAll();
        QTest::keyClicks(AEEvent->spedDayNumber, Day);
        AEEvent->edtEventText->setFocus(Qt::TabFocusReason);
        AEEvent->edtEventText->selectAll();
        QTest::keyClicks(AEEvent->edtEventText, Text);
        QTest::keyClick(AEEvent->edtEventText, Qt::Key_Tab);
        QTest::keyClicks(AEEvent->mskEdYear, Year);
    }

    // Types any text, one key press per character.
    static void TypeText(QWidget *Widget, const QString &Text) {
        for (int I = 0; I < Text.size(); ++I) {
            const int Length = Text[I].isHighSurrogate() ? 2 : 1;
            QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text.mid(I, Length));
            QApplication::sendEvent(Widget, &Press);
            I += Length - 1;
        }
    }

    // A change made as Add makes it, without the dialog.
    void Change() {
        auto *Item = new TEventItem;
        Item->DayNumber = 9;
        Item->EventText = "Changed";
        Item->OrigYear = -1;
        EventsList->Months[6]->AddSorted(Item);
        EventsList->Modified = true;
        Main->BuildEventsListForMonth(6);
    }
    std::vector<ui::testing::TMessageRecord> &Messages() { return ui::testing::Messages(); }
    std::vector<unsigned> &Beeps() { return ui::testing::Beeps(); }
};
