// The list report and the print dialog over a list of the test's own, in the test's sandbox,
// with the preview and the printer under the test's control.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "configurator/listrpt.h"
#include "configurator/print.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "printerstate.h"
#include "report/printer.h"
#include "sandbox.h"
#include "testutil.h"

class PrintFixture : public ::testing::Test {
protected:
    static constexpr uint16_t StartYear = 2024;

    testutil::TempDir Dir;
    testutil::TSandbox Sandbox{Dir, "Tolbrane"};
    testutil::TPrinterState KeptPrinter;
    QString PdfFile = QString::fromStdString(Dir.File("printed.pdf"));
    TEventsList List;
    tolbrane::TListReport Report;
    tolbrane::TfrmPrintEvents Dialog;
    std::vector<report::TPreparedReport> Previews;

    void SetUp() override {
        EventsList = &List;
        Dateutil::ThisYear = StartYear;
        SetNow(2024, 3, 7, 13, 2, 3);
        report::SetPreviewHookForTest(
            [this](const report::TPreparedReport &Pages) { Previews.push_back(Pages); });
        report::Printer().setOutputFileName(PdfFile);
    }

    void TearDown() override {
        report::SetPreviewHookForTest({});
        report::SetFontDialogHookForTest({});
        report::Printer().setOutputFileName(QString());
        EventsList = nullptr;
    }

    static void SetNow(int Year, unsigned Month, unsigned Day, int Hour, int Minute, int Second) {
        using namespace std::chrono;
        Dateutil::SetNowForTest(local_days{year{Year} / Month / Day} + hours{Hour} +
                                minutes{Minute} + seconds{Second});
    }

    TEventItem *Add(int Month, int Day, const std::string &Text, int32_t OrigYear = -1) {
        auto *Item = new TEventItem;
        Item->DayNumber = static_cast<uint8_t>(Day);
        Item->EventText = Text;
        Item->OrigYear = OrigYear;
        List.Months[Month]->AddSorted(Item);
        return Item;
    }

    // Shows the dialog modally, runs Actions inside it, and cancels it if still open.
    int RunDialog(const std::function<void()> &Actions) {
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &Dialog);
            Actions();
            if (Dialog.isVisible())
                Dialog.reject();
        });
        return Dialog.ShowModal();
    }

    // What Preview would show now, fed as the dialog feeds it.
    report::TPreparedReport PreviewNow() {
        Dialog.btnPreviewClick();
        EXPECT_FALSE(Previews.empty());
        return Previews.empty() ? report::TPreparedReport{} : Previews.back();
    }
};
