#include "report/printer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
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

// Qt's dialog shows its page range whatever its options say, and shows it again with every
// showing of the dialog: each showing is undone.
class TKeepHidden : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Event->type() == QEvent::ShowToParent)
            static_cast<QWidget *>(Watched)->hide();
        return false;
    }
};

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
    Dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (auto *Range = Dialog.findChild<QWidget *>(QStringLiteral("gbPrintRange")))
        Range->installEventFilter(new TKeepHidden(&Dialog));
    // It only chooses the printer: nothing is printed when it closes.
    Dialog.setWindowTitle(QString::fromLatin1(PrinterSetupTitle));
    if (auto *Buttons = Dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *Confirm = Buttons->button(QDialogButtonBox::Ok))
            Confirm->setText(QStringLiteral("OK"));
    return Dialog.exec() == QDialog::Accepted;
}

void SetPrinterSetupHookForTest(std::function<bool(QPrinter &)> Hook) {
    SetupHook() = std::move(Hook);
}

} // namespace report
