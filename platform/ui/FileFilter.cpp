/*
 * Rewrites a '|' separated filter in Qt's form by walking its parts two at a time.
 */
#include "ui/FileFilter.h"

#include <QRegularExpression>
#include <QStringList>

namespace ui {

QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // A last description with no partner gets empty patterns instead of an index past the end.
        const QString patterns =
            i + 1 < parts.size() ? parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ').trimmed() : QString();
        if (patterns.isEmpty()) {
            if (!description.isEmpty())
                entries << description;
            continue;
        }
        // Drops the patterns already written in the description, or "Texto (*.txt)" with *.TXT
        // would show both lists.
        description.remove(trailingPatterns);
        if (description.isEmpty())
            description = patterns;
        entries << description + QStringLiteral(" (") + patterns + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace ui
