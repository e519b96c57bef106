#include "report/fontdlg.h"

#include <QFontDialog>
#include <QFontInfo>

namespace report {

namespace {
std::function<std::optional<QFont>(const TFontDialog &)> &Hook() {
    static std::function<std::optional<QFont>(const TFontDialog &)> Instance;
    return Instance;
}

std::optional<QFont> AskUser(const TFontDialog &Dialog, QWidget *Parent) {
    if (Hook())
        return Hook()(Dialog);
    // The dialog lists real families only: offer the one a substitute name stands for.
    QFont Offered = Dialog.Font;
    Offered.setFamily(QFontInfo(Dialog.Font).family());
    bool Confirmed = false;
    const QFont Chosen = QFontDialog::getFont(
        &Confirmed, Offered, Parent, QStringLiteral("Font"),
        Dialog.ScalableOnly ? QFontDialog::ScalableFonts : QFontDialog::FontDialogOptions());
    return Confirmed ? std::optional<QFont>(Chosen) : std::nullopt;
}
} // namespace

bool TFontDialog::Execute(QWidget *Parent) {
    std::optional<QFont> Chosen = AskUser(*this, Parent);
    if (!Chosen)
        return false;
    if (MaxFontSize > 0 && Chosen->pointSizeF() > MaxFontSize)
        Chosen->setPointSizeF(MaxFontSize);
    Font = *Chosen;
    return true;
}

void SetFontDialogHookForTest(std::function<std::optional<QFont>(const TFontDialog &)> NewHook) {
    Hook() = std::move(NewHook);
}

} // namespace report
