#pragma once

#include <QHeaderView>

namespace ui {

class GridModel;

// The column header of a DataGrid. In a banded grid it has two rows: the captions of the bands
// (each spanning its visible columns, in visual order) above the captions of the columns. A caption
// wider than its column wraps at its blanks, and the header grows by the lines that takes.
class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    BandedHeader(GridModel* model, QWidget* parent = nullptr);

    // The band row shows when the model has bands and this is on (the default).
    void setBandsVisible(bool visible);
    bool bandsShown() const;
    int bandRowHeight() const;
    // The band caption above a column, empty when the column has none.
    QString bandCaption(int logicalIndex) const;
    // Tall enough for every column caption wrapped at its blanks to its column's width.
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    int bandOf(int logicalIndex) const;

    GridModel* grid_;
    bool bandsVisible_ = true;
};

} // namespace ui
