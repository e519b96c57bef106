#include "report/printer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>

namespace report {

namespace {

QPrinter *Instance = nullptr;

std::function<bool(QPrinter &)> &SetupHook() {
    static std::function<bool(QPrinter &)> Hook;
    return Hook;
}

void DeletePrinter() {
    delete Instance;
    Instance = nullptr;
}

} // namespace

QPrinter &Printer() {
    if (!Instance) {
        Instance = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(DeletePrinter);
    }
    return *Instance;
}

bool CanStart(const QPrinter &Device) {
    return Device.outputFormat() != QPrinter::PdfFormat || !Device.outputFileName().isEmpty();
}

bool PrinterSetup(QWidget *Parent) {
    if (SetupHook())
        return SetupHook()(Printer());
    QPrintDialog Dialog(&Printer(), Parent);
    // It only chooses the printer: nothing is printed when it closes.
    Dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    if (auto *Buttons = Dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *Confirm = Buttons->button(QDialogButtonBox::Ok))
            Confirm->setText(QStringLiteral("OK"));
    return Dialog.exec() == QDialog::Accepted;
}

void SetPrinterSetupHookForTest(std::function<bool(QPrinter &)> Hook) {
    SetupHook() = std::move(Hook);
}

} // namespace report
