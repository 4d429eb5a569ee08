#pragma once

#include <QLineEdit>

namespace ui {

// The place where numeric and currency edits plug in: a single-line edit that holds one number.
// The framework's numeric edit derives from it, so the read-only switching and the data-aware
// controls treat every numeric edit alike.
class NumericEditBase : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
};

} // namespace ui
