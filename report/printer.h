// The program's one printer and its set-up dialog.
#pragma once

#include <QPrinter>
#include <functional>

class QWidget;

namespace report {

// Created on first use; lives until the application object goes.
QPrinter &Printer();
// False for a PDF printer without a file to write: Qt would refuse to start it and keep the
// printer busy for good.
bool CanStart(const QPrinter &Device);
// The set-up dialog's title, which also names it where the program tells the user to use it.
inline constexpr const char *PrinterSetupTitle = "Printer Setup";

// The standard print dialog over Printer(), as "Printer Setup" with an "OK" button: the user
// picks a printer or a PDF file, the copies and their collation, duplex and paper. It offers no
// page range, current page or selection: a print always prints the whole report. True when
// confirmed.
bool PrinterSetup(QWidget *Parent);
// The standard print dialog over Printer() for a report of PageCount pages, as "Print": the
// printer or PDF file, the pages from one to another, the copies and their collation. True when
// confirmed; the printer then holds what was chosen.
bool ChoosePagesToPrint(QWidget *Parent, int PageCount);

// While set, PrinterSetup calls Hook with the printer instead of showing the dialog.
void SetPrinterSetupHookForTest(std::function<bool(QPrinter &)> Hook);
} // namespace report
