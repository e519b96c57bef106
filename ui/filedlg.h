// Open and save dialogs with filters in the "Name|*.EXT|Name|*.*" form; tests answer them.
#pragma once

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

class TFileDialog {
public:
    enum class Kind { Open, Save };

    explicit TFileDialog(Kind DialogKind) : DialogKind(DialogKind) {}

    Kind DialogKind;
    // Empty: the platform's own title for the kind.
    QString Title;
    // Pairs of name and pattern list, all separated by "|"; "*.EVT" matches any letter case.
    QString Filter;
    // Appended, after a dot, to a typed name without extension.
    QString DefaultExt;
    QString InitialDir;
    // Preselected when shown; the chosen full name after Execute returned true.
    QString FileName;
    bool FileMustExist = false;
    bool PathMustExist = false;
    bool OverwritePrompt = false;
    // A read-only file, or one in a folder that cannot be written, is not accepted.
    bool NoReadOnlyReturn = false;

    // Modal; true when the user chose a file.
    bool Execute(QWidget *Parent = nullptr);
};

namespace testing {

struct TFileDialogRecord {
    TFileDialog::Kind DialogKind;
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;
    bool FileMustExist;
    bool PathMustExist;
    bool OverwritePrompt;
    bool NoReadOnlyReturn;
};

// While the message hooks are enabled, a file dialog is not shown: it takes the next queued
// answer, a file name returned as chosen or nullopt for Cancel (an empty queue cancels too
// and is noted as unanswered), and is recorded.
void QueueFileAnswer(std::optional<QString> FileName);
std::vector<TFileDialogRecord> &FileDialogs();
void ResetFileDialogs();

} // namespace testing
} // namespace ui
