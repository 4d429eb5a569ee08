#pragma once
// TNumEdit: a single-line edit for one decimal number. It accepts only the keys that can form a
// number, keeps a fixed count of decimals, shows the number formatted (with thousands separators
// when asked) while it does not have the focus and a plain editable form while it has it, and can
// keep the focus while the number lies outside a range.
//
// The decimal and thousands separators are the module's text forms, the decimal comma and the
// dot between thousands, whatever the machine's or the process's locale; numbers are formatted
// and read by the module's own decimal routines.

#include "ui/NumericEditBase.h"

#include <QChar>
#include <QString>

#include <functional>

namespace framework {

class TNumEdit : public ui::NumericEditBase {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    // The text read as a number: its digits and its first decimal separator, negative when the
    // text begins with "-"; anything else is skipped, so letters read 0. A text equal to the
    // control's name reads 0.
    double value() const override;
    // The text becomes the number with decimals() decimals (no thousands separators); selected
    // when focused.
    void setValue(double value) override;

    int decimals() const { return decimals_; }
    void setDecimals(int decimals); // 0 to 255; the current value is rewritten with the new count
    // No range while both bounds are 0.
    double minValue() const { return minValue_; }
    void setMinValue(double v) { minValue_ = v; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double v) { maxValue_ = v; }
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    // Left, right (the default) or centred; the vertical part is always centred.
    Qt::Alignment alignment() const { return QLineEdit::alignment() & Qt::AlignHorizontal_Mask; }
    void setAlignment(Qt::Alignment alignment);

    // The text painted while the control does not have the focus: the value with decimals()
    // decimals, grouped in thousands when showSeparator().
    QString formattedText() const;

    static QChar decimalSeparator();  // ','
    static QString groupSeparator();  // "."
    // Reads a text by the parsing rule of value() (without the name rule).
    static double parse(const QString& text);

    // Runs first for every typed character; it may change the character or clear it (a null QChar)
    // to drop it.
    std::function<void(QChar& key)> OnKeyPress;
    // Runs when the focus leaves while the number lies outside the range; the control keeps the
    // focus. Without it the system beep sounds.
    std::function<void(TNumEdit&)> OnOutOfRange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual void beep();

private:
    QString fixedText(double value) const;
    int selStart() const;
    bool allSelected() const;
    bool inRange(double value) const;
    // Applies the key rules to one typed character; false when the key was consumed or refused.
    bool filterKey(QChar& key);
    void refuse();

    int decimals_ = 2;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool showSeparator_ = true;
    bool selectOnClick_ = false;
};

} // namespace framework
