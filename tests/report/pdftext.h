// Reading a PDF back through poppler's tools: its text and its page count.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <algorithm>

namespace pdftext {

inline QString Run(const QString &Program, const QStringList &Arguments) {
    QProcess Process;
    Process.start(Program, Arguments);
    Process.waitForFinished(30000);
    return QString::fromUtf8(Process.readAllStandardOutput());
}

// Page breaks come out as form feeds.
inline QString Text(const QString &File) {
    return Run("/usr/bin/pdftotext", {"-layout", File, "-"});
}

inline int PageCount(const QString &File) {
    const QRegularExpressionMatch Match =
        QRegularExpression(R"(Pages:\s+(\d+))").match(Run("/usr/bin/pdfinfo", {File}));
    return Match.hasMatch() ? Match.captured(1).toInt() : -1;
}

// How far the lowest word of any page reaches past its page's bottom edge, in points; 0 or less
// when every word lies on its page.
inline double WordsPastTheBottom(const QString &File) {
    const QString Boxes = Run("/usr/bin/pdftotext", {"-bbox", File, "-"});
    static const QRegularExpression Tag(
        R"re(<page width="[\d.]+" height="([\d.]+)">|<word [^>]*yMax="([\d.]+)")re");
    double Height = 0;
    double Past = -1e9;
    for (const QRegularExpressionMatch &Match : Tag.globalMatch(Boxes)) {
        if (Match.capturedLength(1) > 0)
            Height = Match.captured(1).toDouble();
        else
            Past = std::max(Past, Match.captured(2).toDouble() - Height);
    }
    return Past;
}

inline QString Title(const QString &File) {
    const QRegularExpressionMatch Match =
        QRegularExpression(R"(Title:\s+(.*)\n)").match(Run("/usr/bin/pdfinfo", {File}));
    return Match.hasMatch() ? Match.captured(1).trimmed() : QString();
}

} // namespace pdftext
