/*
 * Shows a laid-out report page by page, with zoom, search, printing, export and page setup.
 * ReportPreview holds the rendered document, current page, zoom and last hit; PageView reads them
 * at each paint. relayout() gets the document from the report, while openDocument() replaces it
 * with a loaded one and from then on blocks relayout(). Export, saving and printing work on the
 * document on display. The page buttons go through setCurrentPage(), and updateControls() then
 * brings the page box and the view into line.
 */
#include "platform/report/widgets/ReportPreview.h"

#include "platform/report/Output.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qm::report {

namespace {
constexpr double kMmPerInch = 25.4;

// The rows of the zoom box, in the same order, so a box index is also an index into kZooms.
struct ZoomChoice {
    const char16_t* text;
    double zoom;   // 0: fit width, -1: whole page
};
constexpr ZoomChoice kZooms[] = {
    {u"页宽", 0}, {u"整页", -1}, {u"50%", 0.5}, {u"75%", 0.75}, {u"100%", 1.0}, {u"150%", 1.5}, {u"200%", 2.0},
};

void setUpPrinter(QPrinter& printer, const Report& report)
{
    // A stored printer that this machine does not know is passed over, and the QPrinter keeps the
    // one it has. The name is set first so that the page settings go to the chosen printer.
    const PageSettings& page = report.reportTemplate().page;
    if (!page.printer.isEmpty() && !QPrinterInfo::printerInfo(page.printer).isNull())
        printer.setPrinterName(page.printer);
    printer.setDocName(report.reportTemplate().title);
    applyPageSettings(printer, page);
}
}   // namespace

class PageView : public QWidget {
public:
    explicit PageView(ReportPreview* preview) : QWidget(preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("pageView"));
    }
    // Zoom 1.0 is true size by the screen's logical resolution: 96 dpi gives about 3.78 pixels per
    // millimetre, so a 210 mm page is 794 pixels wide with the extra edge pixel.
    double pxPerMm() const { return logicalDpiX() / kMmPerInch * m_preview->zoom(); }
    // Must be called after a change of zoom or document; the scroll area takes its range from this
    // fixed size.
    void updateSize()
    {
        const PageSettings& p = m_preview->document().page;
        setFixedSize(int(p.pageWidth() * pxPerMm()) + 1, int(p.pageHeight() * pxPerMm()) + 1);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const RenderedDocument& doc = m_preview->document();
        const int page = m_preview->currentPage();
        // With no page to show, the sheet stays white.
        if (page < 0 || page >= int(doc.pages.size())) return;
        paintPage(painter, doc.pages.at(page), pxPerMm());
        const int found = m_preview->foundItem();
        if (found >= 0 && found < int(doc.pages.at(page).items.size())) {
            const QRectF r = doc.pages.at(page).items.at(found).rect;
            const double s = pxPerMm();
            // Item rectangles are in millimetres, so they take the same factor as the page. The
            // colour is translucent and goes on after the page, leaving the found text readable.
            painter.fillRect(QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s), QColor(255, 200, 0, 90));
        }
        painter.setPen(Qt::gray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    ReportPreview* m_preview;
};

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);

    auto* bar = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("printButton", QStringLiteral("打印"), [this] { printAsked(); });
    button("exportPdfButton", QStringLiteral("导出PDF"), [this] { exportPdfAsked(); });
    button("exportExcelButton", QStringLiteral("导出Excel"), [this] { exportExcelAsked(); });
    button("saveButton", QStringLiteral("保存"), [this] { saveAsked(); });
    button("openButton", QStringLiteral("打开"), [this] { openAsked(); });
    button("pageSetupButton", QStringLiteral("页面设置"), [this] { pageSetupAsked(); });
    bar->addSpacing(12);

    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (const ZoomChoice& z : kZooms) m_zoomBox->addItem(QString::fromUtf16(z.text));
    // activated comes from the user alone, so setting the index in code does not start another
    // zoom.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    bar->addWidget(m_zoomBox);
    button("zoomOutButton", QStringLiteral("缩小"), [this] { setZoom(m_zoom / 1.25); });
    button("zoomInButton", QStringLiteral("放大"), [this] { setZoom(m_zoom * 1.25); });
    bar->addSpacing(12);

    button("firstPageButton", QStringLiteral("首页"), [this] { setCurrentPage(0); });
    button("priorPageButton", QStringLiteral("上页"), [this] { setCurrentPage(m_page - 1); });
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    // The box counts from 1, m_page from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("pageCountLabel"));
    bar->addWidget(m_pageCount);
    button("nextPageButton", QStringLiteral("下页"), [this] { setCurrentPage(m_page + 1); });
    button("lastPageButton", QStringLiteral("末页"), [this] { setCurrentPage(pageCount() - 1); });
    bar->addSpacing(12);

    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("查找内容"));
    m_findEdit->setMinimumWidth(110);
    m_findEdit->setMaximumWidth(160);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findNext(m_findEdit->text()); });
    bar->addWidget(m_findEdit);
    button("findButton", QStringLiteral("查找"), [this] { findNext(m_findEdit->text()); });
    bar->addStretch(1);
    button("closeButton", QStringLiteral("关闭"), [this] { reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    resize(960, 720);

    relayout();
    // Row 4 is 100%. This just names it and does not zoom.
    m_zoomBox->setCurrentIndex(4);
}

ReportPreview::~ReportPreview() = default;

// Needed after a change to the report's page settings.
void ReportPreview::relayout()
{
    if (m_opened) return;   // an opened document is shown as it was saved
    m_doc = m_report.layout();
    // The hit is a pair of indexes into the old document and would point at something else in the
    // new one.
    m_foundItem = m_foundPage = -1;
    // The new layout may be shorter: from page index 6 with 4 pages left, the view goes to index
    // 3.
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    m_view->updateSize();
    updateControls();
}

void ReportPreview::updateControls()
{
    // Without the block, setRange() and setValue() would emit valueChanged and call
    // setCurrentPage() from within its own update.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(pageCount() > 0 ? 1 : 0, std::max(1, pageCount()));
    m_pageBox->setValue(m_page + 1);
    m_pageCount->setText(QStringLiteral("/ %1").arg(pageCount()));
    m_view->update();
}

// Takes any number: the buttons pass m_page - 1 or + 1 without looking, and the clamp holds them
// at the first and last page.
void ReportPreview::setCurrentPage(int page)
{
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // PageView marks the item number on whatever page is shown, so it must go when another page
    // comes up. m_foundPage stays, and repeating the search resumes from that page.
    if (page != m_foundPage) m_foundItem = -1;
    m_page = page;
    updateControls();
}

// Holds the zoom between 10% and 800%.
void ReportPreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_view->updateSize();
    // The box names the zoom shown: its choice when one is that zoom, else the percentage.
    const QSignalBlocker block(m_zoomBox);
    // The fit rows are left out because their numbers are codes. The tolerance absorbs rounding
    // from repeated steps of 1.25. At 1.25 no row matches, the index becomes -1 and the box shows
    // its placeholder, 125%.
    int shown = -1;
    for (int i = 0; i < int(std::size(kZooms)); ++i)
        if (kZooms[i].zoom > 0 && std::abs(kZooms[i].zoom - m_zoom) < 1e-9) shown = i;
    m_zoomBox->setPlaceholderText(QStringLiteral("%1%").arg(std::lround(m_zoom * 100)));
    m_zoomBox->setCurrentIndex(shown);
}

void ReportPreview::fitWidth()
{
    const double w = m_doc.page.pageWidth() * logicalDpiX() / kMmPerInch;
    // A few pixels are held back for the edge pixel of the page, which could otherwise bring up a
    // horizontal scroll bar.
    const int avail = m_scroll->viewport()->width() - 4;
    if (w > 0 && avail > 0) setZoom(avail / w);
}

// The tighter of the two ratios wins, so the page fits both ways.
void ReportPreview::fitPage()
{
    const double w = m_doc.page.pageWidth() * logicalDpiX() / kMmPerInch;
    const double h = m_doc.page.pageHeight() * logicalDpiY() / kMmPerInch;
    const QSize avail = m_scroll->viewport()->size() - QSize(4, 4);
    if (w > 0 && h > 0 && avail.width() > 0 && avail.height() > 0)
        setZoom(std::min(avail.width() / w, avail.height() / h));
}

void ReportPreview::zoomChosen(int index)
{
    if (index < 0 || index >= int(std::size(kZooms))) return;
    const double z = kZooms[index].zoom;
    if (z == 0) fitWidth();
    else if (z < 0) fitPage();
    else setZoom(z);
    const QSignalBlocker block(m_zoomBox);
    // setZoom() has just put a percentage in the box, so the chosen row is set again afterwards.
    m_zoomBox->setCurrentIndex(index);   // a fit stays named as chosen
}

// Goes to the next hit and scrolls it into view; false when there is none. Both searches take the
// first hit that qualifies, so the list must be in page and item order.
bool ReportPreview::findNext(const QString& words)
{
    const QList<RenderedDocument::Hit> hits = m_doc.find(words);
    if (hits.isEmpty()) {
        m_foundItem = m_foundPage = -1;
        m_view->update();
        return false;
    }
    // Stays 0 when no later hit is found, which wraps the search round. With hits at page 0 item 3
    // and page 2 items 1 and 7, repeating from item 1 gives item 7, then page 0 again. New words
    // typed on page 1 start at page 2 item 1.
    qsizetype next = 0;
    if (words == m_lastFind && m_foundPage >= 0) {
        for (qsizetype i = 0; i < hits.size(); ++i)
            if (hits[i].page > m_foundPage || (hits[i].page == m_foundPage && hits[i].item > m_foundItem)) {
                next = i;
                break;
            }
    } else {
        // A new search starts on the page being looked at.
        for (qsizetype i = 0; i < hits.size(); ++i)
            if (hits[i].page >= m_page) {
                next = i;
                break;
            }
    }
    m_lastFind = words;
    m_foundPage = hits[next].page;
    m_foundItem = hits[next].item;
    m_page = m_foundPage;
    updateControls();
    const QRectF r = m_doc.pages.at(m_page).items.at(m_foundItem).rect;
    const double s = m_view->pxPerMm();
    // Keeps 50 pixels clear around the middle of the hit.
    m_scroll->ensureVisible(int(r.center().x() * s), int(r.center().y() * s), 50, 50);
    return true;
}

bool ReportPreview::exportPdf(const QString& path, QString* error) { return writePdf(m_doc, path, m_doc.title, error); }

bool ReportPreview::exportExcel(const QString& path, QString* error) { return exportWorksheet(m_doc, path, error); }

bool ReportPreview::saveDocumentTo(const QString& path, QString* error) { return saveDocument(m_doc, path, error); }

bool ReportPreview::openDocument(const QString& path, QString* error)
{
    std::optional<RenderedDocument> doc = loadDocument(path, error);
    // A failed load leaves the document on display untouched.
    if (!doc) return false;
    m_doc = std::move(*doc);
    m_opened = true;
    m_foundItem = m_foundPage = -1;
    m_page = 0;
    // Page setup would change the report, not the opened document. The button is found by the name
    // the constructor gave it, so the two must stay the same.
    if (auto* setup = findChild<QWidget*>(QStringLiteral("pageSetupButton"))) setup->setEnabled(false);
    m_view->updateSize();
    updateControls();
    return true;
}

// A document without a title is offered as report plus the suffix, for example report.pdf.
QString ReportPreview::suggestedName(const QString& suffix) const
{
    return (m_doc.title.isEmpty() ? QStringLiteral("report") : m_doc.title) + suffix;
}

void ReportPreview::exportExcelAsked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"),
                                                      suggestedName(QStringLiteral(".xlsx")),
                                                      QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty()) return;
    QString error;
    if (!exportExcel(path, &error)) QMessageBox::warning(this, QStringLiteral("系统信息"), error);
}

void ReportPreview::saveAsked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存报表"), suggestedName(QLatin1String(DocumentFileSuffix)),
        QStringLiteral("报表文件 (*%1)").arg(QLatin1String(DocumentFileSuffix)));
    if (path.isEmpty()) return;
    QString error;
    if (!saveDocumentTo(path, &error)) QMessageBox::warning(this, QStringLiteral("系统信息"), error);
}

void ReportPreview::openAsked()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开报表"), QString(),
        QStringLiteral("报表文件 (*%1)").arg(QLatin1String(DocumentFileSuffix)));
    if (path.isEmpty()) return;
    QString error;
    if (!openDocument(path, &error)) QMessageBox::warning(this, QStringLiteral("系统信息"), error);
}

bool ReportPreview::printTo(QPrinter& printer, QString* error) { return printDocument(m_doc, printer, error); }

void ReportPreview::exportPdfAsked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出PDF"), suggestedName(QStringLiteral(".pdf")), QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    QString error;
    if (!exportPdf(path, &error)) QMessageBox::warning(this, QStringLiteral("系统信息"), error);
}

void ReportPreview::printAsked()
{
    QPrinter printer(QPrinter::HighResolution);
    // Done before the dialog, so that the user starts from the report's settings and can overrule
    // them.
    setUpPrinter(printer, m_report);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    QString error;
    if (!printTo(printer, &error)) QMessageBox::warning(this, QStringLiteral("系统信息"), error);
}

void ReportPreview::pageSetupAsked()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, m_report);
    // The dialog edits the report's own margins, shown as the printer's.
    const PageSettings& page = m_report.reportTemplate().page;
    // Set after setUpPrinter(), so these margins are the ones the dialog starts with.
    printer.setFullPage(false);
    printer.setPageMargins(page.margins, QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    // Written into the caller's report, not just the preview, and laid out again at once.
    // Cancelling leaves the report as it was.
    m_report.reportTemplate().page = pageSettingsFrom(printer, page);
    relayout();
}

// Blocks until the preview is closed. The preview works on the caller's report by reference, so
// changes made in page setup are still there afterwards.
void showPreview(Report& report, QWidget* parent)
{
    ReportPreview preview(report, parent);
    preview.exec();
}

}   // namespace qm::report
