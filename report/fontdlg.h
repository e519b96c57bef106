// The font dialog component: remembers the font last confirmed, with the choice limited to
// scalable fonts and a largest size if asked; tests answer it.
#pragma once

#include <QFont>
#include <functional>
#include <optional>

class QWidget;

namespace report {

class TFontDialog {
public:
    explicit TFontDialog(QFont Initial) : Font(std::move(Initial)) {}

    // Shows the dialog on Font, offering no size above MaxFontSize; a confirmed choice becomes
    // Font, a larger size than MaxFontSize brought down to it. False when cancelled, Font
    // unchanged.
    bool Execute(QWidget *Parent);

    QFont Font;
    bool ScalableOnly = false;
    // Points; 0: no limit.
    double MaxFontSize = 0;
};

// While set, Execute asks Hook instead of showing the dialog: a font stands for the user's
// choice, nullopt for Cancel.
void SetFontDialogHookForTest(std::function<std::optional<QFont>(const TFontDialog &)> Hook);
} // namespace report
