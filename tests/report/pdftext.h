// Reading a PDF back through poppler's tools: its text and its page count.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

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

inline QString Title(const QString &File) {
    const QRegularExpressionMatch Match =
        QRegularExpression(R"(Title:\s+(.*)\n)").match(Run("/usr/bin/pdfinfo", {File}));
    return Match.hasMatch() ? Match.captured(1).trimmed() : QString();
}

} // namespace pdftext
