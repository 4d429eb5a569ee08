/*
 * Keeps one shared table of grid texts, looked up by language index and identifier, with built-in
 * English texts behind it. loadFromFile() fills the table, but text() uses it only once
 * setActive(true) has been called; the language index can be chosen before or after loading.
 */
#include "framework/GridLocalizer.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace framework {

GridLocalizer& GridLocalizer::instance()
{
    static GridLocalizer localizer;
    return localizer;
}

const QHash<QString, QString>& GridLocalizer::builtInTexts()
{
    static const QHash<QString, QString> texts = {
        {u"GridNoDataInfoText"_s, u"<No data to display>"_s},
        {u"GridGroupByBoxCaption"_s, u"Drag a column header here to group by that column"_s},
        {u"GridSortAscending"_s, u"Sort Ascending"_s},
        {u"GridSortDescending"_s, u"Sort Descending"_s},
        {u"GridClearSorting"_s, u"Clear Sorting"_s},
        {u"GridGroupByThisField"_s, u"Group By This Field"_s},
        {u"GridRemoveThisGroupItem"_s, u"Remove from grouping"_s},
        {u"GridFieldChooser"_s, u"Field Chooser"_s},
        {u"GridBestFit"_s, u"Best Fit"_s},
        {u"GridFilterIsEmpty"_s, u"<Filter is Empty>"_s},
        {u"GridFilterCustomize"_s, u"Customize..."_s},
        {u"GridFilterAll"_s, u"(All)"_s},
        {u"GridFilterBlanks"_s, u"(Blanks)"_s},
        {u"GridFilterNonBlanks"_s, u"(NonBlanks)"_s},
        {u"GridFindPanelFind"_s, u"Find"_s},
        {u"GridFindPanelClear"_s, u"Clear"_s},
        {u"GridFindPanelInfoText"_s, u"Enter text to search..."_s},
        {u"GridRecordCount"_s, u"%1 records"_s},
    };
    return texts;
}

QString GridLocalizer::text(const QString& id) const
{
    // Each missing step, whether inactive, no such language or no such identifier, falls through
    // to the built-in text. An identifier loaded with an empty text counts as found and gives an
    // empty string.
    if (active_) {
        auto lang = loaded_.constFind(languageIndex_);
        if (lang != loaded_.constEnd()) {
            auto it = lang->constFind(id);
            if (it != lang->constEnd())
                return *it;
        }
    }
    return builtInTexts().value(id);
}

bool GridLocalizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString content = QString::fromUtf8(file.readAll());
    // Lines are gathered here and replace loaded_ only at the end, so a load drops the texts of
    // every earlier file instead of merging with them.
    QHash<int, QHash<QString, QString>> read;
    // Lines before any section header belong to language 1.
    int section = 1;
    for (QString line : content.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            bool ok = false;
            const int index = line.mid(1, line.size() - 2).trimmed().toInt(&ok);
            // A header that is not a number, such as "[abc]", gives -1, and the lines under it are
            // skipped until the next valid header.
            section = ok ? index : -1;
            continue;
        }
        const auto eq = line.indexOf(u'=');
        // Zero or less means an empty identifier or no "=" at all. Only the first "=" splits the
        // line, so a text may contain more of them.
        if (eq <= 0 || section < 0)
            continue;
        const QString id = line.left(eq).trimmed();
        if (!builtInTexts().contains(id))
            continue;
        QString value = line.mid(eq + 1);
        value.replace(u"\\n"_s, u"\n"_s);
        // When an identifier is repeated within a section, the last line wins.
        read[section].insert(id, value);
    }
    loaded_ = std::move(read);
    return true;
}

void GridLocalizer::reset()
{
    loaded_.clear();
    languageIndex_ = 1;
    active_ = false;
}

} // namespace framework
