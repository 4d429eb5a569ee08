#pragma once

#include <QList>
#include <QPointer>

namespace ui {

class Translations;

// The module's translation dispatcher: one active language for every form that registered its
// texts (a Translations table). Languages by number: 1 Portuguese (the base texts), 2 Spanish,
// 3 English; any other number means 1.
class Translator {
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    static Translator& instance();

    int language() const { return language_; }
    // Switches every registered form that is still open; returns the language now active.
    int setLanguage(int number);
    static int validLanguage(int number);

    void add(Translations* table);
    void remove(Translations* table);
    int registeredCount() const;

private:
    int language_ = Portuguese;
    QList<QPointer<Translations>> tables_;
};

} // namespace ui
