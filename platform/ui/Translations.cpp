/*
 * Holds a form's texts in three languages and writes them into its controls. Property entries are
 * applied when added and again through apply(), whereas keyed strings are looked up on demand by
 * text(). The object registers with the shared Translator for its whole life, and applyEntry picks
 * the target and the way of setting it from the entry's two names.
 */
#include "ui/Translations.h"

#include "ui/Controls.h"
#include "ui/RadioGroup.h"
#include "ui/Translator.h"

#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

#include <cstdio>

namespace ui {

const QString& Translations::Entry::in(int language) const
{
    // Languages count from 1 and the array from 0: language 2 reads texts[1], the Spanish text.
    // validLanguage must therefore yield 1 to 3.
    const QString& chosen = texts[Translator::validLanguage(language) - 1];
    return chosen.isEmpty() ? texts[0] : chosen;
}

Translations::Translations(QObject* form) : QObject(form), form_(form)
{
    // The form's name is read once, so the form should be named before this object is created.
    setObjectName(QStringLiteral("siLang_") + (form ? form->objectName() : QString()));
    Translator::instance().add(this);
}

Translations::~Translations()
{
    // The Translator must not keep a pointer to a destroyed object.
    Translator::instance().remove(this);
}

void Translations::addProperty(const QString& control, const QString& property, const QString& portuguese,
                               const QString& spanish, const QString& english)
{
    properties_.push_back(Entry{control, property, {portuguese, spanish, english}});
    applyEntry(properties_.back(), Translator::instance().language());
}

void Translations::addString(const QString& key, const QString& portuguese, const QString& spanish,
                             const QString& english)
{
    strings_.push_back(Entry{key, {}, {portuguese, spanish, english}});
}

QString Translations::text(const QString& key) const
{
    // With duplicate keys the first one added wins.
    for (const Entry& entry : strings_)
        if (entry.control == key)
            return entry.in(Translator::instance().language());
    return key;
}

void Translations::apply(int language)
{
    // Entries run in the order added, so a later one for the same property overwrites an earlier
    // one.
    for (const Entry& entry : properties_)
        applyEntry(entry, language);
}

void Translations::applyEntry(const Entry& entry, int language)
{
    QObject* target = entry.control.isEmpty() || (form_ && entry.control == form_->objectName())
                          ? form_
                          : findControl<QObject>(form_, entry.control);
    // An entry whose control is not found is skipped without a message, unlike an unknown property
    // below.
    if (!target)
        return;
    const QString& value = entry.in(language);
    if (entry.property == QStringLiteral("Caption"))
        return setCaption(target, value);
    if (entry.property == QStringLiteral("Hint")) {
        if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setToolTip(value);
        return;
    }
    if (entry.property == QStringLiteral("Items")) {
        const QStringList lines = value.split(u'\n');
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            // Texts are replaced in place, which keeps the current selection. With three items and
            // two lines the third item keeps its text; extra lines add no items.
            for (int i = 0; i < combo->count() && i < lines.size(); ++i)
                combo->setItemText(i, lines[i]);
        } else if (auto* group = qobject_cast<RadioGroup*>(target)) {
            for (int i = 0; i < group->count() && i < lines.size(); ++i)
                setCaption(group->button(i), lines[i]);
        }
        return;
    }
    const QByteArray name = entry.property.toUtf8();
    // setProperty would quietly create a dynamic property for an unknown name, so a misspelt one
    // is caught and reported here.
    if (target->metaObject()->indexOfProperty(name.constData()) < 0) {
        std::fprintf(stderr, "Propriedade %s inexistente em %s\n", name.constData(),
                     target->objectName().toUtf8().constData());
        return;
    }
    target->setProperty(name.constData(), value);
}

} // namespace ui
