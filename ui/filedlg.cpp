#include "ui/filedlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <deque>

#include "platform/files.h"
#include "ui/msgdlg.h"
#include "ui/text.h"

namespace ui {

namespace {

struct TFileHooks {
    std::deque<std::optional<QString>> Answers;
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

// A file in a folder that takes no new file counts too: a save could only overwrite it in
// place. The folder is the one of the file that links lead to, where the save would write.
bool WriteProtected(const QString &Name) {
    const std::string Path = ToFileName(Name);
    if (platform::FileExists(Path) && platform::IsReadOnlyPath(Path))
        return true;
    const QFileInfo Info(Name);
    const QString Folder =
        Info.exists() ? QFileInfo(Info.canonicalFilePath()).absolutePath() : Info.absolutePath();
    return !QFileInfo(Folder).isWritable();
}

// Refuses a choice in a missing folder or a write-protected one and stays open, so that the
// user picks another place at once instead of meeting the failure only when the file is written.
class TSaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool RefuseMissingPath = false;
    bool RefuseReadOnly = false;

    void accept() override {
        const QStringList Chosen = selectedFiles();
        if (!Chosen.isEmpty() && Refused(Chosen.first()))
            return;
        QFileDialog::accept();
    }

private:
    bool Refused(const QString &Name) {
        const QFileInfo Info(Name);
        if (RefuseMissingPath && !Info.exists() && !QFileInfo(Info.absolutePath()).isDir())
            return Refuse(QStringLiteral("%1\nThis folder does not exist.\nUse a different "
                                         "folder.")
                              .arg(Info.absolutePath()));
        if (RefuseReadOnly && WriteProtected(Name))
            return Refuse(QStringLiteral("%1\nThis file is write-protected.\nUse a different "
                                         "file name.")
                              .arg(Info.fileName()));
        return false;
    }
    bool Refuse(const QString &Text) {
        QMessageBox::warning(this, windowTitle(), Text);
        return true;
    }
};

// "*.*" lists every file, also one without a dot in its name: users choose it to mean "all
// files", and Qt's own matching would hide the names without a dot.
void MatchAllForStarDotStar(QFileDialog &Dialog, const QString &QtFilter) {
    const QStringList Patterns =
        QtFilter.section(QLatin1Char('('), -1).chopped(1).split(QLatin1Char(' '));
    if (!Patterns.contains(QStringLiteral("*.*")))
        return;
    if (auto *Model = Dialog.findChild<QFileSystemModel *>())
        Model->setNameFilters({QStringLiteral("*")});
}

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
            testing::NoteUnanswered(QStringLiteral("the %1 dialog \"%2\"")
                                        .arg(DialogKind == Kind::Save ? "save" : "open", Title));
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
    Dialog.RefuseMissingPath = PathMustExist;
    Dialog.RefuseReadOnly = NoReadOnlyReturn;
    // Without QDir::CaseSensitive the name filters ignore letter case.
    Dialog.setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
    Dialog.setNameFilters(QtFilters(Filter));
    Dialog.setDefaultSuffix(DefaultExt);
    QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog,
                     [&Dialog](const QString &Chosen) { MatchAllForStarDotStar(Dialog, Chosen); });
    MatchAllForStarDotStar(Dialog, Dialog.selectedNameFilter());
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
std::vector<TFileDialogRecord> &FileDialogs() {
    return Hooks().Records;
}

void ResetFileDialogs() {
    Hooks().Answers.clear();
    Hooks().Records.clear();
}

} // namespace testing
} // namespace ui
