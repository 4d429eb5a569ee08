#include "framework/NumEdit.h"

#include "base/Decimal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <string>

namespace framework {

namespace {

constexpr char16_t kBackspace = 8;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A text of base::decimal ('.' decimals, ',' groups) in the application's separators.
QString withSeparators(const std::string& plain)
{
    QString out;
    out.reserve(static_cast<qsizetype>(plain.size()));
    for (char c : plain) {
        if (c == '.')
            out += TNumEdit::decimalSeparator();
        else if (c == ',')
            out += TNumEdit::groupSeparator();
        else
            out += QLatin1Char(c);
    }
    return out;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : ui::NumericEditBase(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TNumEdit::~TNumEdit() = default;

QChar TNumEdit::decimalSeparator()
{
    return QChar(u',');
}

QString TNumEdit::groupSeparator()
{
    return QStringLiteral(".");
}

double TNumEdit::parse(const QString& text)
{
    // Digits and the first decimal separator, after a leading "0" (so ",5" reads 0.5).
    const QChar separator = decimalSeparator();
    std::string collected = "0";
    bool separatorSeen = false;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            collected += static_cast<char>(c.unicode());
        else if (c == separator && !separatorSeen) {
            collected += '.';
            separatorSeen = true;
        }
    }
    if (collected.back() == '.')
        collected += '0';
    const double v = base::decimal::parse(collected).value_or(0.0);
    if (v == 0.0)
        return 0.0;
    return text.startsWith(u'-') ? -v : v;
}

double TNumEdit::value() const
{
    if (!objectName().isEmpty() && text() == objectName())
        return 0.0;
    return parse(text());
}

QString TNumEdit::fixedText(double value) const
{
    return withSeparators(base::decimal::format(value, decimals_, '.', 0));
}

QString TNumEdit::formattedText() const
{
    return withSeparators(base::decimal::format(value(), decimals_, '.', showSeparator_ ? ',' : 0));
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 255);
    setValue(value());
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == this->alignment())
        return;
    QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

bool TNumEdit::inRange(double value) const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    return minValue_ <= value && value <= maxValue_;
}

bool TNumEdit::allSelected() const
{
    return selectedText().length() == text().length();
}

int TNumEdit::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TNumEdit::beep()
{
    QApplication::beep();
}

void TNumEdit::refuse()
{
    beep();
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    setText(fixedText(value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    // A click that brings the focus places the caret after this; the click handler selects again.
    selectOnClick_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    // Only a move of the focus inside a shown window is an exit; a window losing its activation,
    // a popup opening or the control being hidden is not, and taking the focus back then would
    // fight the window system or keep a closing form from closing.
    const bool exit = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
                      && isVisible();
    if (!exit || inRange(value())) {
        update();
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(*this);
    else
        beep();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (selectOnClick_ && event->button() == Qt::LeftButton)
        selectAll();
    selectOnClick_ = false;
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // The edit's own text area, less the edit's horizontal margin; right-aligned text stands one
    // pixel inside it.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    area.adjust(2, 0, alignment() & Qt::AlignRight ? -3 : -2, 0);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, static_cast<int>(alignment() | Qt::AlignVCenter), formattedText());
}

bool TNumEdit::filterKey(QChar& key)
{
    const QChar separator = decimalSeparator();
    const bool backspace = key == QChar(kBackspace);
    if (key == u'.' || key == u',')
        key = separator;

    if (!isAsciiDigit(key) && key != u'-' && key != separator && !backspace) {
        refuse();
        return false;
    }
    if (key != u'-' && value() < 0 && selStart() == 0 && !hasSelectedText()) {
        refuse();
        return false;
    }
    if (key == separator && decimals_ == 0) {
        refuse();
        return false;
    }

    QString current = text();
    const int caret = selStart();

    if (key == u'-') {
        if (allSelected())
            return true;
        const double v = value();
        if (v < 0) {
            current.remove(0, 1);
            setText(current);
            setCursorPosition(std::max(caret - 1, 0));
        } else if (v > 0) {
            setText(u'-' + current);
            setCursorPosition(caret + 1);
        }
        return false;
    }

    const int existing = static_cast<int>(current.indexOf(separator));
    if (key == separator) {
        if (existing >= 0 && !allSelected()) {
            setCursorPosition(existing + 1);
            return false;
        }
        if (!allSelected() && current.length() - caret > decimals_) {
            setText(current.left(caret + decimals_));
            setCursorPosition(caret);
        }
        return true;
    }

    // Typing into complete decimals replaces rather than lengthens them. Backspace only deletes
    // the character before the caret: dropping the last decimal as well would lose a digit the
    // user did not point at.
    const bool decimalsComplete = existing >= 0 && current.length() - existing - 1 >= decimals_;
    if (decimalsComplete && caret > existing && !hasSelectedText() && !backspace) {
        if (caret < current.length()) {
            current.chop(1);
            setText(current);
            setCursorPosition(caret);
        } else {
            refuse();
            return false;
        }
    }
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    // Only typed characters go through the number's rules; movement, Enter, Escape and the
    // clipboard shortcuts (copy, cut, paste) are the edit's own.
    QChar key;
    const QString typed = event->text();
    if (event->key() == Qt::Key_Backspace)
        key = QChar(kBackspace);
    else if (typed.size() == 1 && typed.front().unicode() >= 0x20 && typed.front().unicode() != 0x7F
             && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        key = typed.front();
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (OnKeyPress)
        OnKeyPress(key);
    if (key.isNull() || !filterKey(key))
        return;
    if (key == QChar(kBackspace))
        backspace();
    else
        insert(QString(key));
}

} // namespace framework
