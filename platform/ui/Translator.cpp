/*
 * Keeps one active language and passes each change on to the registered tables that are still
 * alive. A table is not given the language when it is added.
 */
#include "ui/Translator.h"

#include "ui/Translations.h"

namespace ui {

Translator& Translator::instance()
{
    // Never destroyed: forms may outlive the library's other statics at unload.
    static Translator* translator = new Translator;
    return *translator;
}

int Translator::validLanguage(int number)
{
    return number == Spanish || number == English ? number : Portuguese;
}

int Translator::setLanguage(int number)
{
    language_ = validLanguage(number);
    tables_.removeAll(nullptr);
    // Loops over a copy, so a table that adds or removes itself while it applies the language does
    // not disturb the iteration.
    const auto tables = tables_;
    for (const QPointer<Translations>& table : tables)
        if (table)
            table->apply(language_);
    return language_;
}

void Translator::add(Translations* table)
{
    tables_.removeAll(nullptr);
    if (!tables_.contains(table))
        tables_.append(table);
}

void Translator::remove(Translations* table)
{
    tables_.removeAll(table);
    tables_.removeAll(nullptr);
}

int Translator::registeredCount() const
{
    int count = 0;
    for (const QPointer<Translations>& table : tables_)
        if (table)
            ++count;
    return count;
}

} // namespace ui
