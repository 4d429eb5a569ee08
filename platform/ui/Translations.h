#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace ui {

// The translatable texts of one form: properties of its controls and keyed strings, each with the
// Portuguese base text and optional Spanish and English texts. Created as a child of the form, it
// registers with Translator::instance() and follows its active language while the form lives; a
// language without a text keeps the base text.
//
// Properties: "Caption" (ui::setCaption), "Hint" (tool tip), "Items" (the lines of a combo box or a
// radio group, separated by '\n'), or any Qt property by name. The control is found by name in the
// form; an empty name is the form itself.
class Translations : public QObject {
    Q_OBJECT
public:
    explicit Translations(QObject* form);
    ~Translations() override;

    // Each entry is applied at once in the active language, so the table may set the base texts.
    void addProperty(const QString& control, const QString& property, const QString& portuguese,
                     const QString& spanish = {}, const QString& english = {});
    void addCaption(const QString& control, const QString& portuguese, const QString& spanish = {},
                    const QString& english = {})
    {
        addProperty(control, QStringLiteral("Caption"), portuguese, spanish, english);
    }
    void addString(const QString& key, const QString& portuguese, const QString& spanish = {},
                   const QString& english = {});

    // The keyed string in the active language; an unknown key returns the key itself.
    QString text(const QString& key) const;
    void apply(int language);

private:
    struct Entry {
        QString control;
        QString property;
        QString texts[3];

        const QString& in(int language) const;
    };

    void applyEntry(const Entry& entry, int language);

    QObject* form_;
    std::vector<Entry> properties_;
    std::vector<Entry> strings_;
};

} // namespace ui
