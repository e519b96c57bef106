// The program's one printer as a test found it, put back when the test ends: what a test chose
// in Printer Setup must not reach the next test.
#pragma once

#include <QPrinter>

#include "report/printer.h"

namespace testutil {

class TPrinterState {
public:
    TPrinterState()
        : FFormat(report::Printer().outputFormat()), FName(report::Printer().printerName()),
          FFile(report::Printer().outputFileName()), FCopies(report::Printer().copyCount()),
          FCollate(report::Printer().collateCopies()), FOrder(report::Printer().pageOrder()),
          FDuplex(report::Printer().duplex()), FLayout(report::Printer().pageLayout()) {}
    ~TPrinterState() {
        QPrinter &Printer = report::Printer();
        Printer.setOutputFormat(FFormat);
        if (FFormat == QPrinter::NativeFormat)
            Printer.setPrinterName(FName);
        Printer.setOutputFileName(FFile);
        Printer.setCopyCount(FCopies);
        Printer.setCollateCopies(FCollate);
        Printer.setPageOrder(FOrder);
        Printer.setDuplex(FDuplex);
        Printer.setPageLayout(FLayout);
    }
    TPrinterState(const TPrinterState &) = delete;
    TPrinterState &operator=(const TPrinterState &) = delete;

private:
    QPrinter::OutputFormat FFormat;
    QString FName;
    QString FFile;
    int FCopies;
    bool FCollate;
    QPrinter::PageOrder FOrder;
    QPrinter::DuplexMode FDuplex;
    QPageLayout FLayout;
};

} // namespace testutil
