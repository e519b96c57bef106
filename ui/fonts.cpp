/*
 * Registers the font substitutes once and makes form fonts sized in pixels.
 */
#include "ui/fonts.h"

#include <QStringList>

namespace ui {

void InstallFontSubstitutes() {
    // The static initializer runs only on the first call, so repeated calls add nothing.
    static const bool Installed = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    (void)Installed;
}

QFont FormFont(const QString &Family, int PixelHeight) {
    InstallFontSubstitutes();
    QFont Font(Family);
    Font.setPixelSize(PixelHeight);
    return Font;
}

} // namespace ui
