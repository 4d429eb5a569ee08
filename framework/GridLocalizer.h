#pragma once
// The texts that the grid suite's localizer keeps for the grid's own furniture (empty-grid text,
// group box, sort and filter menus, the find panel): built-in texts until a translation file is
// loaded and the localizer is switched on. The data grid of platform/ui has none of that furniture
// yet and shows none of these texts; the localizer keeps them, as the data module loads them, for
// the grid features that will.
//
// The translation file is plain UTF-8 text:
//   ; a comment
//   [1]                              the language index the lines below belong to
//   GridNoDataInfoText=<Nenhum dado para exibir>
// Identifiers not listed by builtInTexts() and lines that are neither a section, a comment nor
// "identifier=text" are ignored; "\n" in a text stands for a line break.

#include <QHash>
#include <QString>

namespace framework {

class GridLocalizer {
public:
    static GridLocalizer& instance();

    // The text for the identifier: the loaded one when the localizer is active and the file gave
    // one, else the built-in text (empty for an unknown identifier).
    QString text(const QString& id) const;

    // Reads the file; returns false (and keeps what was loaded before) when it cannot be read.
    bool loadFromFile(const QString& path);
    // Chooses the language index of the loaded file whose texts text() gives.
    void setLanguageIndex(int index) { languageIndex_ = index; }
    int languageIndex() const { return languageIndex_; }
    void setActive(bool active) { active_ = active; }
    bool active() const { return active_; }
    // Back to the state at load: nothing loaded, inactive.
    void reset();

    static const QHash<QString, QString>& builtInTexts();

private:
    QHash<int, QHash<QString, QString>> loaded_;
    int languageIndex_ = 1;
    bool active_ = false;
};

} // namespace framework
