#include "ui/filedlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <deque>

#include "platform/files.h"
#include "ui/msgdlg.h"
#include "ui/text.h"

namespace ui {

namespace {

struct TFileHooks {
    std::deque<std::optional<QString>> Answers;
    int Unanswered = 0;
    std::vector<testing::TFileDialogRecord> Records;
};

TFileHooks &Hooks() {
    static TFileHooks Instance;
    return Instance;
}

// "Name|*.A;*.B|..." as Qt's "Name (*.A *.B);;...".
QStringList QtFilters(const QString &Filter) {
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    QStringList Result;
    for (int I = 0; I + 1 < Parts.size(); I += 2)
        Result << QStringLiteral("%1 (%2)").arg(Parts[I], QString(Parts[I + 1]).replace(';', ' '));
    return Result;
}

bool WriteProtected(const QString &Name) {
    const std::string Path = ToFileName(Name);
    if (platform::FileExists(Path))
        return platform::IsReadOnlyPath(Path);
    const QFileInfo Folder(QFileInfo(Name).absolutePath());
    return !Folder.isWritable();
}

// Refuses a write-protected choice and stays open, as the save dialog of the old system did.
class TSaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool RefuseReadOnly = false;

    void accept() override {
        const QStringList Chosen = selectedFiles();
        if (RefuseReadOnly && !Chosen.isEmpty() && WriteProtected(Chosen.first())) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1\nThis file is write-protected.\nUse a "
                                                "different file name.")
                                     .arg(QFileInfo(Chosen.first()).fileName()));
            return;
        }
        QFileDialog::accept();
    }
};

testing::TFileDialogRecord RecordOf(const TFileDialog &D) {
    return {D.DialogKind, D.Title,         D.Filter,        D.DefaultExt,      D.InitialDir,
            D.FileName,   D.FileMustExist, D.PathMustExist, D.OverwritePrompt, D.NoReadOnlyReturn};
}

} // namespace

bool TFileDialog::Execute(QWidget *Parent) {
    if (testing::HooksEnabled()) {
        TFileHooks &H = Hooks();
        H.Records.push_back(RecordOf(*this));
        if (H.Answers.empty()) {
            ++H.Unanswered;
            return false;
        }
        const std::optional<QString> Answer = H.Answers.front();
        H.Answers.pop_front();
        if (Answer)
            FileName = *Answer;
        return Answer.has_value();
    }
    TSaveFileDialog Dialog(Parent, Title, InitialDir);
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(DialogKind == Kind::Save ? QFileDialog::AcceptSave
                                                  : QFileDialog::AcceptOpen);
    Dialog.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
    Dialog.RefuseReadOnly = NoReadOnlyReturn;
    // Without QDir::CaseSensitive the name filters ignore letter case.
    Dialog.setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
    Dialog.setNameFilters(QtFilters(Filter));
    Dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty())
        Dialog.selectFile(FileName);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    FileName = Dialog.selectedFiles().first();
    return true;
}

namespace testing {

void QueueFileAnswer(std::optional<QString> FileName) {
    Hooks().Answers.push_back(std::move(FileName));
}
int UnansweredFileDialogs() {
    return Hooks().Unanswered;
}
std::vector<TFileDialogRecord> &FileDialogs() {
    return Hooks().Records;
}

void ResetFileDialogs() {
    Hooks().Answers.clear();
    Hooks().Unanswered = 0;
    Hooks().Records.clear();
}

} // namespace testing
} // namespace ui
