#pragma once
// The back office's shift summary TF_jb ("当班营业数据", modal): the operator's shift between
// two times as the sheet "操作员交班统计" in the report engine's preview, printed at once, and
// the handover's sign-in; the statements in ShiftSummary.
#include "core/forms/FormBase.h"
#include "core/print/U_Print.h"
#include "platform/report/Report.h"
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QPushButton;

namespace qm::report {
class ReportPreview;
}

namespace qm::reports {

class TF_jb : public FormBase {
    Q_OBJECT
public:
    explicit TF_jb(QWidget* parent = nullptr);
    ~TF_jb() override;

    // "查询": both statements, the variables, the sheet shown. A failed query empties the
    // sheet's figures (the query routine has told why).
    void query();
    // "打印": the sheet as shown, straight to the printer.
    void printSheet();
    // "开始交班": the sign-in of the next operator; the window stays.
    void handOver();

    const print::Variables& variables() const { return m_vars; }
    QString variable(const QString& name) const;
    report::ReportPreview* preview() const { return m_preview; }

    QDateTimeEdit* AdvDateTimePicker1 = nullptr;
    QDateTimeEdit* AdvDateTimePicker2 = nullptr;
    QComboBox* AdvComboBox1 = nullptr;   // "当班操作员："
    QPushButton* Button_cx = nullptr;
    QPushButton* Button_dy = nullptr;
    QPushButton* Button_jb = nullptr;
    QPushButton* Button_tc = nullptr;

private:
    void showVariables();

    report::Report m_report;
    report::ReportPreview* m_preview = nullptr;
    print::Variables m_vars;
};

}   // namespace qm::reports
