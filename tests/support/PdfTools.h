#pragma once
// Reads PDF files back through poppler's command-line tools (poppler-utils).

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace report::testing {

inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of the PDF, pages separated by form feeds; empty when the tool fails.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPageCount(const QString& text)
{
    // pdftotext ends every page with a form feed.
    return static_cast<int>(text.count(u'\f'));
}

inline QString pdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace report::testing
