// The forms' fonts, asked for by the names the forms were designed with.
#pragma once

#include <QFont>

namespace ui {

// "MS Sans Serif" has no metric twin among the desktop's fonts, and the wider face that the
// font configuration picks for it clips the forms' labels: it is drawn with "Liberation
// Sans", whose widths are near enough. Installed once for the whole application.
void InstallFontSubstitutes();

// Family at a height in pixels, as the forms give it (-11: 11 pixels, 8 point).
QFont FormFont(const QString &Family = QStringLiteral("MS Sans Serif"), int PixelHeight = 11);

} // namespace ui
