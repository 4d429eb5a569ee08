/*
 * Shows a finished report one sheet at a time and lets the user page, zoom, print and save it as
 * PDF. The dialog keeps the document itself and hands the view pointers into its page list, so
 * that list must stay unchanged while the view is in use. After construction, buttons, keys and
 * the page field change pages through goToPage, which ends in updateControls to bring the widgets
 * into line. Zoom is held as a mode plus a percentage, and applyZoom turns them into a factor for
 * the view. Printing, asking for a file name and showing errors go through stored callables.
 */
#include "report/PreviewDialog.h"

#include "report/PageView.h"
#include "report/PdfExporter.h"
#include "report/ReportError.h"
#include "report/ReportPrinter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {
namespace {

// percent counts only in Percent mode; the two fitting modes leave it 0 because applyZoom works
// out their factor from the viewport.
struct ZoomItem {
    const char16_t* text;
    PreviewDialog::ZoomMode mode;
    int percent;
};

// The combo box is filled in this order and zoomChosen uses the row number as an index here, so
// rows added at run time must come after these.
constexpr ZoomItem kZoomItems[] = {
    {u"Largura da Página", PreviewDialog::ZoomMode::PageWidth, 0},
    {u"Página Inteira", PreviewDialog::ZoomMode::WholePage, 0},
    {u"Tamanho Normal", PreviewDialog::ZoomMode::Percent, 100},
    {u"10%", PreviewDialog::ZoomMode::Percent, 10},
    {u"25%", PreviewDialog::ZoomMode::Percent, 25},
    {u"50%", PreviewDialog::ZoomMode::Percent, 50},
    {u"75%", PreviewDialog::ZoomMode::Percent, 75},
    {u"100%", PreviewDialog::ZoomMode::Percent, 100},
    {u"150%", PreviewDialog::ZoomMode::Percent, 150},
};

constexpr int kSheetMargin = 12; // grey border around the sheet, in screen pixels
constexpr int kPageKeyIncrements = 10; // what Page Up and Page Down scroll, in scroll increments

// The parent owns the button. An ampersand in the text becomes its keyboard shortcut, so
// "&Imprime" answers to Alt+I.
QToolButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// The callables and widgets must exist before the last steps: updateControls calls showPage_, and
// applyZoom asks the view and scroll area for their measurements. From here on only doc_ may be
// used, since doc has been moved from.
PreviewDialog::PreviewDialog(Document doc, QWidget* parent) : QDialog(parent), doc_(std::move(doc))
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Visualização") : doc_.title);
    print_ = [this](const Document& d) {
        QPrinter printer(QPrinter::HighResolution);
        ReportPrinter::print(d, printer, ReportPrinter::systemDialog(this));
    };
    fileName_ = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), suggested,
                                            QStringLiteral("Arquivos PDF (*.pdf)"));
    };
    error_ = [this](const QString& message) { QMessageBox::warning(this, QStringLiteral("Visualização"), message); };
    buildUi();
    if (!doc_.pages.empty())
        view_->setPage(&doc_.pages.front());
    updateControls();
    applyZoom();
}

void PreviewDialog::buildUi()
{
    auto* bar = new QHBoxLayout;
    first_ = makeButton(this, "SpeedButton3", QStringLiteral("|<"), QStringLiteral("Primeira página"));
    prior_ = makeButton(this, "SpeedButton4", QStringLiteral("<"), QStringLiteral("Página anterior"));
    next_ = makeButton(this, "SpeedButton5", QStringLiteral(">"), QStringLiteral("Próxima página"));
    last_ = makeButton(this, "SpeedButton6", QStringLiteral(">|"), QStringLiteral("Última página"));
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QStringLiteral("NumEdit1"));
    // Holds valueChanged back while digits are being typed, so entering 12 does not first jump to
    // page 1.
    spin->setKeyboardTracking(false);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight);
    // An empty report still gets the range 1 to 1, because a maximum of 0 would lie below the
    // minimum.
    spin->setRange(1, std::max(1, doc_.pageCount()));
    spin->installEventFilter(this);
    pageNumber_ = spin;
    // The dialog reaches the page field only through this pair, which lets replacePageField swap
    // in another kind of widget. Blocking signals while showing a page keeps setValue from calling
    // goToPage again.
    readPage_ = [spin] { return spin->value(); };
    showPage_ = [spin](int page) {
        QSignalBlocker block(spin);
        spin->setValue(page);
    };
    pageTotal_ = new QLabel(this);
    pageTotal_->setObjectName(QStringLiteral("pageTotal"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("AdrockComboBox1"));
    for (const ZoomItem& z : kZoomItems)
        zoomBox_->addItem(QString::fromUtf16(z.text));
    printButton_ = makeButton(this, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    pdfButton_ = makeButton(this, "B_SalvaPdf", QStringLiteral("Salvar &PDF"), QStringLiteral("Salvar o relatório em PDF"));
    closeButton_ = makeButton(this, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));

    bar->addWidget(first_);
    bar->addWidget(prior_);
    bar->addWidget(pageNumber_);
    bar->addWidget(pageTotal_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    bar->addWidget(printButton_);
    bar->addWidget(pdfButton_);
    bar->addWidget(closeButton_);

    // Created without a parent because setWidget below hands ownership to the scroll area.
    view_ = new PageView;
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ppViewer1"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The view keeps its own size instead of being stretched to the viewport, so a sheet larger
    // than the window can be scrolled.
    scroll_->setWidgetResizable(false);
    scroll_->setWidget(view_);
    scroll_->installEventFilter(this);

    status_ = new QLabel(QStringLiteral("..."), this);
    status_->setObjectName(QStringLiteral("L_Status"));

    auto* layout = new QVBoxLayout(this);
    // The button bar must stay the first item of this layout: replacePageField looks for it at
    // index 0.
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    layout->addWidget(status_);

    connect(first_, &QToolButton::clicked, this, &PreviewDialog::firstPage);
    connect(prior_, &QToolButton::clicked, this, &PreviewDialog::priorPage);
    connect(next_, &QToolButton::clicked, this, &PreviewDialog::nextPage);
    connect(last_, &QToolButton::clicked, this, &PreviewDialog::lastPage);
    connect(spin, &QSpinBox::valueChanged, this, &PreviewDialog::goToPage);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, &PreviewDialog::zoomChosen);
    connect(printButton_, &QToolButton::clicked, this, &PreviewDialog::print);
    connect(pdfButton_, &QToolButton::clicked, this, &PreviewDialog::saveAsPdf);
    connect(closeButton_, &QToolButton::clicked, this, &QDialog::reject);
    resize(900, 700);
}

// Puts another widget in place of the page number field and takes ownership of it. No signal of
// the new field is connected; read is called on Enter and when the field loses focus. Both
// functions work with page numbers counted from 1, and show also runs when the page has not
// changed.
void PreviewDialog::replacePageField(QWidget* field, std::function<int()> read, std::function<void(int)> show)
{
    field->setParent(this);
    // replaceWidget needs the old field still in place, so this comes before the delete. It
    // returns the old layout item, which the caller has to free.
    if (auto* item = layout()->itemAt(0); item && item->layout())
        delete item->layout()->replaceWidget(pageNumber_, field);
    delete pageNumber_;
    pageNumber_ = field;
    // The earlier functions may hold a pointer to the field just deleted, so both are replaced
    // before updateControls calls showPage_.
    readPage_ = std::move(read);
    showPage_ = std::move(show);
    field->installEventFilter(this);
    setTabOrder(field, zoomBox_);
    updateControls();
}

// Takes a page number counted from 1 and clamps it: with 9 pages, 12 gives index 8 and 0 gives
// index 0. If that is the current page, the controls are still refreshed, which puts an
// out-of-range number in the field back to the real one, but pageChanged is not emitted.
void PreviewDialog::goToPage(int page)
{
    if (doc_.pages.empty())
        return;
    int index = std::clamp(page, 1, doc_.pageCount()) - 1;
    if (index == current_) {
        updateControls();
        return;
    }
    current_ = index;
    view_->setPage(&doc_.pages[static_cast<size_t>(current_)]);
    scroll_->verticalScrollBar()->setValue(0);
    updateControls();
    emit pageChanged(currentPage());
}

void PreviewDialog::firstPage() { goToPage(1); }
// Stepping beyond either end needs no check here, since goToPage clamps the number.
void PreviewDialog::priorPage() { goToPage(currentPage() - 1); }
void PreviewDialog::nextPage() { goToPage(currentPage() + 1); }
void PreviewDialog::lastPage() { goToPage(pageCount()); }

// current_ counts from 0 and n is a count: on the last of 3 pages, 2 + 1 < 3 fails, so next and
// last are disabled. With no pages, printing and saving are disabled too.
void PreviewDialog::updateControls()
{
    const int n = doc_.pageCount();
    showPage_(currentPage());
    pageTotal_->setText(QStringLiteral("de %1").arg(n));
    first_->setEnabled(current_ > 0);
    prior_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < n);
    last_->setEnabled(current_ + 1 < n);
    printButton_->setEnabled(n > 0);
    pdfButton_->setEnabled(n > 0);
    status_->setText(n > 0 ? QStringLiteral("Página %1 de %2").arg(currentPage()).arg(n)
                           : QStringLiteral("O relatório não tem páginas."));
}

double PreviewDialog::zoom() const
{
    return view_->zoom();
}

void PreviewDialog::setZoomMode(ZoomMode mode)
{
    zoomMode_ = mode;
    {
        // Without the block, selecting the row would run zoomChosen, which applies the zoom itself
        // and moves the focus to the page field.
        QSignalBlocker block(zoomBox_);
        // Percent matches several rows, so for that mode the box is left as it is and the current
        // percent_ applies.
        for (int i = 0; i < static_cast<int>(std::size(kZoomItems)); ++i)
            if (kZoomItems[i].mode == mode && mode != ZoomMode::Percent) {
                zoomBox_->setCurrentIndex(i);
                break;
            }
    }
    applyZoom();
}

// Limits the value to 5 to 800 and selects its row, adding one if needed: 1000 becomes 800 and
// appends "800%", which later calls find again. 100 selects "100%", not "Tamanho Normal", because
// the search is by text.
void PreviewDialog::setZoomPercent(int percent)
{
    zoomMode_ = ZoomMode::Percent;
    percent_ = std::clamp(percent, 5, 800);
    {
        QSignalBlocker block(zoomBox_);
        QString text = QString::number(percent_) + u'%';
        int i = zoomBox_->findText(text);
        if (i < 0) {
            zoomBox_->addItem(text);
            i = zoomBox_->count() - 1;
        }
        zoomBox_->setCurrentIndex(i);
    }
    applyZoom();
}

void PreviewDialog::zoomChosen(int index)
{
    if (index < 0)
        return;
    if (index < static_cast<int>(std::size(kZoomItems))) {
        const ZoomItem& z = kZoomItems[index];
        zoomMode_ = z.mode;
        if (z.mode == ZoomMode::Percent)
            percent_ = z.percent;
    } else {
        zoomMode_ = ZoomMode::Percent;
        // Rows past the table came from setZoomPercent, so their text is a number and one percent
        // sign: "125%" loses its last character and gives 125.
        percent_ = zoomBox_->itemText(index).chopped(1).toInt();
    }
    applyZoom();
    // Returns the focus to a widget whose keys the event filter watches, so the paging keys work
    // again right after a choice.
    pageNumber_->setFocus();
}

void PreviewDialog::applyZoom()
{
    const QSizeF sheet = doc_.pageSizeMm.isValid() ? doc_.pageSizeMm : QSizeF(210, 297);
    const double realPxPerMm = view_->logicalDpiX() / 25.4;
    const QSize area = scroll_->viewport()->size();
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
    switch (zoomMode_) {
    case ZoomMode::PageWidth:
        // Room for the vertical bar is taken off whether or not it is showing. With a viewport of
        // 900 and a bar of 16, 860 / 794 gives about 1.08.
        view_->setZoom((area.width() - scrollBar - 2 * kSheetMargin) / (sheet.width() * realPxPerMm));
        break;
    case ZoomMode::WholePage:
        // The smaller ratio wins so that both sides fit: a 900 by 600 viewport at 96 dpi allows
        // 1.10 across but only 0.51 down, so 0.51 is used.
        view_->setZoom(std::min((area.width() - 2 * kSheetMargin) / (sheet.width() * realPxPerMm),
                                (area.height() - 2 * kSheetMargin) / (sheet.height() * realPxPerMm)));
        break;
    case ZoomMode::Percent:
        view_->setZoom(percent_ / 100.0);
        break;
    }
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A fixed percentage does not depend on the window size; only the fitting modes need a new
    // factor.
    if (zoomMode_ != ZoomMode::Percent)
        applyZoom();
}

void PreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The layout gives the viewport its real size only on showing, so the fit worked out in the
    // constructor has to be repeated.
    applyZoom();
    pageNumber_->setFocus();
}

void PreviewDialog::reportError(const QString& message)
{
    if (error_)
        error_(message);
}

void PreviewDialog::print()
{
    if (doc_.pages.empty() || !print_)
        return;
    // Errors end here as messages, because an exception must not escape from a slot into Qt's
    // event loop.
    try {
        print_(doc_);
    } catch (const ReportError& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
}

void PreviewDialog::saveAsPdf()
{
    if (doc_.pages.empty() || !fileName_)
        return;
    QString suggested = (doc_.title.isEmpty() ? QStringLiteral("relatorio") : doc_.title) + QStringLiteral(".pdf");
    QString path = fileName_(suggested);
    // An empty path means the user cancelled, which is not an error.
    if (path.isEmpty())
        return;
    try {
        exportPdf(doc_, path);
    } catch (const ReportError& e) {
        reportError(e.message());
        // Leaves before pdfSaved, so listeners do not hear of an export that raised ReportError.
        return;
    }
    emit pdfSaved(path);
}

// Scrolls within the sheet until its top, then opens the previous page at its bottom, so reading
// backwards is continuous. With a single step of 20, a press at 150 asks for -50 and the bar stops
// at 0; the next press turns the page. On the first page it just stays at the top.
void PreviewDialog::scrollPageUp()
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() > bar->minimum() || current_ == 0) {
        bar->setValue(bar->value() - kPageKeyIncrements * bar->singleStep());
        return;
    }
    goToPage(currentPage() - 1);
    // Must follow goToPage, which resets the bar to the top.
    bar->setValue(bar->maximum());
}

// The mirror of scrollPageUp. When the whole sheet fits, minimum and maximum are equal, so each
// press turns a page until the last one.
void PreviewDialog::scrollPageDown()
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() < bar->maximum() || current_ + 1 >= pageCount()) {
        bar->setValue(bar->value() + kPageKeyIncrements * bar->singleStep());
        return;
    }
    goToPage(currentPage() + 1);
    bar->setValue(bar->minimum());
}

// Returns true when the key was used, which makes eventFilter keep it from the focused widget.
// Home and End move within the sheet, or within the whole report when Ctrl is held.
bool PreviewDialog::handleKey(int key, Qt::KeyboardModifiers mods)
{
    switch (key) {
    case Qt::Key_PageUp: scrollPageUp(); return true;
    case Qt::Key_PageDown: scrollPageDown(); return true;
    case Qt::Key_Home:
        if (mods & Qt::ControlModifier)
            firstPage();
        else
            scroll_->verticalScrollBar()->setValue(0);
        return true;
    case Qt::Key_End:
        if (mods & Qt::ControlModifier)
            lastPage();
        else
            scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(bar->value() + (key == Qt::Key_Up ? -1 : 1) * bar->singleStep());
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        QScrollBar* bar = scroll_->horizontalScrollBar();
        bar->setValue(bar->value() + (key == Qt::Key_Left ? -1 : 1) * bar->singleStep());
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToPage(readPage_());
        return true;
    default:
        return false;
    }
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Filtering comes before the widget's own handling, so arrows and Home scroll the sheet
    // instead of acting on the page field. Keys that handleKey refuses, such as digits, go on to
    // the widget.
    if (event->type() == QEvent::KeyPress && (watched == pageNumber_ || watched == scroll_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key->key(), key->modifiers()))
            return true;
    }
    if (event->type() == QEvent::FocusOut && watched == pageNumber_)
        goToPage(readPage_());
    return QDialog::eventFilter(watched, event);
}

} // namespace report
