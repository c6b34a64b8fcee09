/*
 * Shows an operator's shift as a sheet in an embedded preview and prints it. The constructor loads
 * the sheet's template and builds the window; query turns the pickers and the operator box into a
 * filter, runs two statements and collects the results as name and value pairs in m_vars.
 * showVariables passes those to the report and lays the preview out again, and printSheet prints
 * from the same list, so paper and preview carry the values of the last query.
 */
#include "backoffice/reports/ShiftSummaryForm.h"
#include "backoffice/reports/ShiftSummary.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/ui/SessionUi.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::reports {

namespace {

// This text is also the test in query for leaving the operator filter empty, so the list entry and
// the comparison must use the same constant.
const QString kAllOperators = QStringLiteral("所有操作员");

QDateTimeEdit* picker(QWidget* parent, const QString& name)
{
    auto* e = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    e->setCalendarPopup(true);
    return e;
}

// The shop's date and time as the programs write them everywhere else.
QString shownTime(const QDateTime& t) { return fmt::dateTime(t); }

}   // namespace

TF_jb::TF_jb(QWidget* parent)
    : FormBase(QStringLiteral("F_jb"), QStringLiteral("当班营业数据"), parent), m_report(shift::sheetTemplate())
{
    auto* main = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    AdvDateTimePicker1 = picker(this, QStringLiteral("AdvDateTimePicker1"));
    AdvDateTimePicker2 = picker(this, QStringLiteral("AdvDateTimePicker2"));
    AdvComboBox1 = makeComboBox(this, QStringLiteral("AdvComboBox1"));
    Load_Czy(AdvComboBox1);
    AdvComboBox1->insertItem(0, kAllOperators);
    AdvComboBox1->setCurrentIndex(0);
    const QString me = pub().U_Name;
    if (me != QStringLiteral("admin")) {
        // Anyone but admin sees the own shift only.
        const int mine = AdvComboBox1->findText(me);
        // An operator absent from the list is appended and selected as its last entry: with 5
        // entries the new one gets index 5, which is count() - 1 after the insertion. The disabled
        // box still supplies its text to query, which keeps the filter on that operator.
        if (mine < 0) AdvComboBox1->addItem(me);
        AdvComboBox1->setCurrentIndex(mine < 0 ? AdvComboBox1->count() - 1 : mine);
        AdvComboBox1->setEnabled(false);
    }
    Button_cx = makeButton(this, QStringLiteral("Button_cx"), QStringLiteral("查询"));
    Button_dy = makeButton(this, QStringLiteral("Button_dy"), QStringLiteral("打印"));
    Button_jb = makeButton(this, QStringLiteral("Button_jb"), QStringLiteral("开始交班"));
    Button_tc = makeButton(this, QStringLiteral("Button_tc"), QStringLiteral("退出"));
    bar->addWidget(new QLabel(QStringLiteral("当班时间："), this));
    bar->addWidget(AdvDateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(AdvDateTimePicker2);
    bar->addWidget(new QLabel(QStringLiteral("当班操作员："), this));
    bar->addWidget(AdvComboBox1);
    for (QPushButton* b : {Button_cx, Button_dy, Button_jb, Button_tc}) bar->addWidget(b);
    bar->addStretch();
    main->addLayout(bar);

    m_preview = new report::ReportPreview(m_report, this);
    m_preview->setObjectName(QStringLiteral("RMPreview1"));
    m_preview->setWindowFlags(Qt::Widget);
    // In the window it is a pane, not a dialog of its own: nothing to close.
    if (auto* close = m_preview->findChild<QWidget*>(QStringLiteral("closeButton"))) close->hide();
    main->addWidget(m_preview, 1);

    connect(Button_cx, &QPushButton::clicked, this, &TF_jb::query);
    connect(Button_dy, &QPushButton::clicked, this, &TF_jb::printSheet);
    connect(Button_jb, &QPushButton::clicked, this, &TF_jb::handOver);
    connect(Button_tc, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 720);
}

TF_jb::~TF_jb() = default;

// Gives the first match, and an empty string for an unknown name, so a caller cannot tell a
// missing variable from an empty one.
QString TF_jb::variable(const QString& name) const
{
    for (const auto& [n, v] : m_vars)
        if (n == name) return v;
    return {};
}

void TF_jb::query()
{
    ui::BusyCursor busy;
    shift::ShiftFilter f;
    f.from = fmt::dateTime(AdvDateTimePicker1->dateTime());
    f.to = fmt::dateTime(AdvDateTimePicker2->dateTime());
    if (AdvComboBox1->currentText() != kAllOperators) f.operatorName = AdvComboBox1->currentText();
    // Assigning a new list drops the figures of the previous query before the statements run.
    // sheetVariables makes its checks before it appends anything, so an unexpected result leaves
    // just these four entries.
    m_vars = {{QStringLiteral("rq1"), shownTime(AdvDateTimePicker1->dateTime())},
              {QStringLiteral("rq2"), shownTime(AdvDateTimePicker2->dateTime())},
              {QStringLiteral("操作员"), AdvComboBox1->currentText()},
              {QStringLiteral("打印日期"), fmt::dateTime(QDateTime::currentDateTime())}};
    DataSet summary, breakdown;
    // After a failed query the sheet shows the period and no figure.
    if (Select_SQL(shift::summarySql(f), summary) && Select_SQL(shift::breakdownSql(f), breakdown))
        shift::sheetVariables(summary, breakdown, m_vars);
    showVariables();
}

void TF_jb::showVariables()
{
    // Clearing first matters after a failed query: m_vars is then short, and figures set earlier
    // would otherwise remain in the report.
    m_report.clearVariables();
    for (const auto& [name, value] : m_vars) m_report.setVariable(name, value);
    m_preview->relayout();
}

// Takes the values from m_vars and not from the pickers, so a period changed since the last query
// is not printed until query runs again.
void TF_jb::printSheet() { print::printBuiltTemplate(m_report.reportTemplate(), m_vars, {}, false); }

void TF_jb::handOver() { U_Login(1); }

}   // namespace qm::reports
