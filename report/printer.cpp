#include "report/printer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLayout>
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

// The printer's properties offer an orientation and margins, which the report's own page
// overrides: their groups are hidden in every window the dialog opens over itself.
class TPortraitOnly : public QObject {
public:
    explicit TPortraitOnly(QDialog &Dialog) : QObject(&Dialog), FDialog(Dialog) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        auto *Window = qobject_cast<QWidget *>(Watched);
        if (Event->type() == QEvent::Show && Window && Window->isWindow() &&
            OpensOverDialog(Window))
            for (const char *Member : {"portrait", "topMargin"})
                if (auto *Field = Window->findChild<QWidget *>(QLatin1String(Member)))
                    Field->parentWidget()->hide();
        return false;
    }

private:
    bool OpensOverDialog(const QWidget *Window) const {
        for (const QWidget *Owner = Window->parentWidget(); Owner; Owner = Owner->parentWidget())
            if (Owner == &FDialog)
                return true;
        return false;
    }

    QDialog &FDialog;
};

// Runs Dialog over Printer() with Options, titled Title and confirmed by Confirm.
bool RunPrintDialog(QPrintDialog &Dialog, QAbstractPrintDialog::PrintDialogOptions Options,
                    const QString &Title, const QString &Confirm) {
    Dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize | Options);
    new TPortraitOnly(Dialog);
    // Its size follows what it shows, so the user has nothing to resize or maximise.
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (QLayout *Layout = Dialog.layout())
        Layout->setSizeConstraint(QLayout::SetFixedSize);
    Dialog.setWindowTitle(Title);
    if (auto *Buttons = Dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *Button = Buttons->button(QDialogButtonBox::Ok))
            Button->setText(Confirm);
    return Dialog.exec() == QDialog::Accepted;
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
    if (auto *Range = Dialog.findChild<QWidget *>(QStringLiteral("gbPrintRange")))
        Range->installEventFilter(new TKeepHidden(&Dialog));
    // It only chooses the printer: nothing is printed when it closes.
    return RunPrintDialog(Dialog, {}, QString::fromLatin1(PrinterSetupTitle), QStringLiteral("OK"));
}

bool ChoosePagesToPrint(QWidget *Parent, int PageCount) {
    QPrintDialog Dialog(&Printer(), Parent);
    Dialog.setMinMax(1, PageCount);
    Printer().setPrintRange(QPrinter::AllPages);
    Printer().setFromTo(0, 0);
    return RunPrintDialog(Dialog, QAbstractPrintDialog::PrintPageRange, QStringLiteral("Print"),
                          QStringLiteral("Print"));
}

void SetPrinterSetupHookForTest(std::function<bool(QPrinter &)> Hook) {
    SetupHook() = std::move(Hook);
}

} // namespace report
