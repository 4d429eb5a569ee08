#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QGridLayout;
class QRadioButton;

namespace ui {

// A group box of radio buttons chosen by item index (-1: none), laid out in columns.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title = {}, QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;
    int count() const;
    QRadioButton* button(int index) const;

    int itemIndex() const;
    void setItemIndex(int index);

    void setColumns(int columns);
    int columns() const { return columns_; }

signals:
    // A change of the chosen item, by the user or by setItemIndex.
    void itemIndexChanged(int index);

private:
    void relayout();

    QButtonGroup group_;
    QGridLayout* layout_;
    int columns_ = 1;
    int index_ = -1;
};

} // namespace ui
