#pragma once
// The shift handover "交班统计": the operator's counter sales of the shift by payment kind, the
// goods sold in summary and in detail, each shown as its printout in the counter's layout and
// printed on request; "交班" lets the next operator sign in. It writes nothing.
#include "pos/shift/HandoverPrintouts.h"
#include "pos/shift/ShiftQueries.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Document.h"
#include <QDateTime>
#include <array>
#include <functional>
#include <memory>

class QDateTimeEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qm::pos {

// Where "打印" sends a printout. The default prints straight to the printout's printer (the
// system's default one), without a dialog; false with the reason when it could not.
using HandoverPrinter = std::function<bool(const report::RenderedDocument& printout, QString* error)>;
HandoverPrinter setHandoverPrinter(HandoverPrinter printer);   // {} restores the default

class TF_jb : public FormBase {
    Q_OBJECT
public:
    explicit TF_jb(QWidget* parent = nullptr, const QDateTime& now = QDateTime::currentDateTime());
    ~TF_jb() override;

    // "统计": the three queries, the three printouts; "打印" enabled after it. A failed query
    // (told by the query routine) leaves the printouts as they were.
    void tj();
    // "打印": the printout of the page shown.
    void dy();
    // "交班": the sign-in of the next operator; the window closes whether or not one signed in.
    void jb();
    // Whether "交班" signed the next operator in.
    bool signedIn() const { return m_signedIn; }
    void choosePeriod(HeldPreset preset);

    HandoverLayout layout() const { return m_layout; }
    const report::RenderedDocument& printout(HandoverPage page) const { return m_printouts[int(page)]; }
    const HandoverTotals& totals() const { return m_totals; }
    DataSet& lines(HandoverPage page) { return *m_lines[int(page)]; }

    QDateTimeEdit* DateTimePicker1;
    QDateTimeEdit* DateTimePicker2;
    QPushButton* Button_tj;
    QPushButton* Button_sj;
    QPushButton* Button_dy;
    QPushButton* Button_jb;
    QPushButton* Button_tc;
    QMenu* PopupMenu_sj;
    QTabWidget* PageControl1;

private:
    void showPrintout(HandoverPage page);

    HandoverLayout m_layout;
    HandoverTotals m_totals;
    std::array<std::unique_ptr<DataSet>, 3> m_lines;   // totals row, summary, detail
    std::array<report::RenderedDocument, 3> m_printouts;
    std::array<QLabel*, 3> m_views{};
    bool m_signedIn = false;
};

}   // namespace qm::pos
