#pragma once
// The report preview: one page at a time with first/previous/next/last buttons, a page-number
// field, a zoom list (page width, whole page, real size and percentages), printing and saving as
// PDF. Printing, the PDF file name and error messages go through functions the caller may
// replace, so that forms use their dialog service and tests open no dialog.
//
// The controls carry the names the module's preview form gives them: SpeedButton3 to
// SpeedButton6 (first, previous, next, last page), NumEdit1 (page number), AdrockComboBox1
// (zoom), B_Imprime (print), B_Sair (close), ppViewer1 (the scrolling viewer), L_Status (the
// viewer's status, "Página N de M"), plus B_SalvaPdf (save as PDF).
//
// Keys in the page-number field (and the viewer): Enter goes to the page the field holds, as
// leaving the field does; Page Up and Page Down scroll ten increments, across the page's edge
// to the neighbouring page; the arrows scroll one increment; Home and End go to the top and the
// bottom of the page, with Ctrl to the first and the last page.

#include "report/Document.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    using PrintHandler = std::function<void(const Document&)>;
    // Returns the chosen file name, or an empty text when the user gives up.
    using FileNameProvider = std::function<QString(const QString& suggestedName)>;
    using ErrorHandler = std::function<void(const QString& message)>;
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit PreviewDialog(Document doc, QWidget* parent = nullptr);

    void setPrintHandler(PrintHandler handler) { print_ = std::move(handler); }
    void setPdfFileNameProvider(FileNameProvider provider) { fileName_ = std::move(provider); }
    void setErrorHandler(ErrorHandler handler) { error_ = std::move(handler); }

    const Document& document() const { return doc_; }
    int currentPage() const { return current_ + 1; } // 1 ... pageCount()
    int pageCount() const { return doc_.pageCount(); }
    ZoomMode zoomMode() const { return zoomMode_; }
    double zoom() const;                              // 1.0: real size
    PageView* pageView() const { return view_; }

    // Puts `field` in the place of the dialog's own page-number field (a spin box), which is
    // deleted: `read` gives the page number the field holds, `show` puts one in it. The field
    // takes the keys above and the page is changed on Enter and when the field is left.
    void replacePageField(QWidget* field, std::function<int()> read, std::function<void(int)> show);

public slots:
    void goToPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    void print();
    void saveAsPdf();
    // At the top of a page, Page Up shows the bottom of the previous one; at the bottom, Page
    // Down shows the top of the next.
    void scrollPageUp();
    void scrollPageDown();

signals:
    void pageChanged(int page);
    void pdfSaved(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void applyZoom();
    void zoomChosen(int index);
    void updateControls();
    void reportError(const QString& message);
    bool handleKey(int key, Qt::KeyboardModifiers mods);

    Document doc_;
    int current_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    PrintHandler print_;
    FileNameProvider fileName_;
    ErrorHandler error_;

    QToolButton* first_ = nullptr;
    QToolButton* prior_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QWidget* pageNumber_ = nullptr;
    std::function<int()> readPage_;
    std::function<void(int)> showPage_;
    QLabel* pageTotal_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QToolButton* pdfButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QLabel* status_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
};

} // namespace report
