/*
 * Keeps a date as masked text and derives the date from that text on demand, so the text is the
 * sole source of truth. Typing, setDate and the calendar popup all end in a text change, and the
 * handler connected in the constructor turns that into dateChanged when the parsed date differs
 * from the last one reported.
 */
#include "ui/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLocale>
#include <QVBoxLayout>

namespace ui {

namespace {

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    // Separators belong to the mask, so text() of an empty edit still holds the two slashes; this
    // is why emptiness and parsing look at digits alone.
    setInputMask(QStringLiteral("99/99/9999;_"));
    auto* calendar = addAction(QIcon(), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendarButton"));
    calendar->setText(QStringLiteral("..."));
    calendar->setToolTip(QStringLiteral("Calendário"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // A half-typed date parses as null, like the initial last_, so typing into an empty edit
        // emits nothing until the eighth digit completes a real date.
        const QDate now = date();
        if (now == last_)
            return;
        last_ = now;
        emit dateChanged(now);
    });
}

QString DateEdit::format(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate DateEdit::parse(const QString& text)
{
    // "05/03/2024" becomes "05032024"; "5/3/2024" leaves six digits and yields a null date.
    const QString digits = digitsOf(text);
    if (digits.size() != 8)
        return {};
    return QDate::fromString(digits, QStringLiteral("ddMMyyyy"));
}

QDate DateEdit::date() const
{
    return parse(text());
}

void DateEdit::setDate(const QDate& date)
{
    if (!date.isValid()) {
        clear();
        return;
    }
    setText(format(date));
}

bool DateEdit::isEmpty() const
{
    return digitsOf(text()).isEmpty();
}

bool DateEdit::hasValidDate() const
{
    return isEmpty() || date().isValid();
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    layout->addWidget(calendar);
    // Qt emits activated on a double click or Enter, so browsing months leaves the edit unchanged.
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](QDate chosen) {
        setDate(chosen);
        popup->close();
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

} // namespace ui
