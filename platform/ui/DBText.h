#pragma once

#include "ui/FieldBinding.h"

#include <QLabel>

namespace ui {

// A label that shows a field's display text for the current record; empty and disabled while the
// dataset is closed.
class DBText : public QLabel, public FieldBinding {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace ui
