#pragma once
// The modal print preview: zoom, page navigation, find, print, export to PDF and to Excel,
// save and open the laid-out document, page setup.
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace qm::report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // The report stays the caller's; page setup changes its template's page settings.
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const RenderedDocument& document() const { return m_doc; }
    int pageCount() const { return int(m_doc.pages.size()); }
    int currentPage() const { return m_page; }   // 0-based
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);   // 1 = actual size
    void fitWidth();
    void fitPage();

    // Goes to the next text containing the words (after the one found last), wrapping round.
    bool findNext(const QString& words);
    // The item found last, or -1.
    int foundItem() const { return m_foundItem; }

    bool exportPdf(const QString& path, QString* error);
    bool exportExcel(const QString& path, QString* error);
    // The laid-out document as it is shown; opening one shows it instead of the report's own
    // (page setup then no longer applies: the document was laid out already).
    bool saveDocumentTo(const QString& path, QString* error);
    bool openDocument(const QString& path, QString* error);
    bool printTo(QPrinter& printer, QString* error);
    // Lays the report out again (after page setup, or new variables).
    void relayout();

private:
    void exportPdfAsked();
    void exportExcelAsked();
    void saveAsked();
    void openAsked();
    QString suggestedName(const QString& suffix) const;
    void printAsked();
    void pageSetupAsked();
    void zoomChosen(int index);
    void updateControls();

    Report& m_report;
    RenderedDocument m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_foundPage = -1;
    int m_foundItem = -1;
    QString m_lastFind;
    bool m_opened = false;

    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
};

// Shows the preview modally; returns when the operator closes it.
void showPreview(Report& report, QWidget* parent = nullptr);

}   // namespace qm::report
