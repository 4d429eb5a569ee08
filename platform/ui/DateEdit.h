#pragma once

#include <QDate>
#include <QLineEdit>

namespace ui {

// A date edit in the module's short date form "dd/mm/yyyy" that may stay empty. The text is read
// and written in that fixed form, never through the process locale; the calendar button opens a
// Brazilian-Portuguese month calendar.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date typed, or a null QDate when the edit is empty or holds no real date.
    QDate date() const;
    // A null date empties the edit.
    void setDate(const QDate& date);
    bool isEmpty() const;
    // Empty, or a real date.
    bool hasValidDate() const;

    static QString format(const QDate& date);
    static QDate parse(const QString& text);

signals:
    void dateChanged(const QDate& date);

private:
    void showCalendar();

    QDate last_;
};

} // namespace ui
