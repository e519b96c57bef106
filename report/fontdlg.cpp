/*
 * Runs the font dialog for a TFontDialog: AskUser either asks the test hook or shows a TFontForm
 * modally, and Execute then caps the confirmed size at MaxFontSize before storing it in Font.
 */
#include "report/fontdlg.h"

#include "report/fontform.h"

namespace report {

namespace {
std::function<std::optional<QFont>(const TFontDialog &)> &Hook() {
    static std::function<std::optional<QFont>(const TFontDialog &)> Instance;
    return Instance;
}

std::optional<QFont> AskUser(const TFontDialog &Dialog, QWidget *Parent) {
    if (Hook())
        return Hook()(Dialog);
    TFontForm Form(Dialog.Font, Dialog.ScalableOnly, Dialog.MaxFontSize, Parent);
    return Form.exec() == QDialog::Accepted ? std::optional<QFont>(Form.Chosen()) : std::nullopt;
}
} // namespace

bool TFontDialog::Execute(QWidget *Parent) {
    std::optional<QFont> Chosen = AskUser(*this, Parent);
    if (!Chosen)
        return false;
    // The form offers no larger size, but a hook's font can exceed it; for example, a 20-point
    // answer with MaxFontSize 14 is stored as 14 points.
    if (MaxFontSize > 0 && Chosen->pointSizeF() > MaxFontSize)
        Chosen->setPointSizeF(MaxFontSize);
    Font = *Chosen;
    return true;
}

void SetFontDialogHookForTest(std::function<std::optional<QFont>(const TFontDialog &)> NewHook) {
    Hook() = std::move(NewHook);
}

} // namespace report
