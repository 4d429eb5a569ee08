#pragma once
// The preview's sheet: one pre-rendered page drawn at a zoom, on white with a thin border.

#include "report/Page.h"

#include <QWidget>

namespace report {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const Page* page);
    const Page* page() const { return page_; }
    void setZoom(double zoom);   // 1.0: the sheet at its real size on the screen
    double zoom() const { return zoom_; }
    double pixelsPerMm() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resizeToPage();

    const Page* page_ = nullptr;
    double zoom_ = 1.0;
};

} // namespace report
