// Text metrics at one fixed resolution, so that a report lays out the same on every screen,
// printer and test machine. All lengths are millimetres.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace report {

double LineHeight(const QFont &Font);
double TextWidth(const QFont &Font, const QString &Text);
// Breaks Text at word boundaries (and at line breaks) into lines no wider than Width; a word
// wider than Width stands alone on its line. Empty text gives no lines.
std::vector<QString> BreakLines(const QFont &Font, const QString &Text, double Width);

} // namespace report
