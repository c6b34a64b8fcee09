/*
 * Builds the daily and the monthly sales report from one layout and one form, told apart by a
 * span. The form adds an operator box to the filter bar and hands the dates, the span and the
 * chosen operator to the period functions, which write the statements and make the rows.
 * summarySql asks for the figures, fold turns the answer into summary rows, and detailQuery reads
 * the lines behind one of them. The monthly form also puts its own presets into SpeedButton1's
 * menu.
 */
#include "backoffice/reports/SalesPeriodForms.h"
#include "backoffice/reports/ReportColumns.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

ReportLayout periodLayout(period::Span span)
{
    const bool daily = span == period::Span::Day;
    ReportLayout l;
    l.formName = daily ? QStringLiteral("F_s_xsrb") : QStringLiteral("F_s_xsyb");
    l.caption = daily ? QStringLiteral("销售日报") : QStringLiteral("销售月报");
    ReportTab t;
    t.caption = l.caption;
    t.fields = period::summaryFields();
    GridColumn day = col("rq", "日期", 90);
    day.footer = FooterKind::Count;
    day.footerText = QStringLiteral("记录数：");
    t.columns = {day,
                 quantity("xssl", "销售数量"),
                 sum("xsje", "销售金额"),
                 sum("xscb", "销售成本"),
                 sum("xslr", "销售利润"),
                 sum("ysje", "应收金额"),
                 sum("ssje", "实收金额"),
                 sum("yhje", "优惠金额"),
                 sum("qkje", "欠款金额"),
                 sum("yfkje", "预付款支付"),
                 sum("xj", "现金支付"),
                 sum("czk", "储值卡支付"),
                 sum("xyk", "银行卡支付"),
                 sum("djq", "代金券支付"),
                 sum("jf", "积分支付"),
                 sum("wx", "微信支付"),
                 sum("zfb", "支付宝支付"),
                 sum("qt", "扫码支付")};
    t.keyField = QStringLiteral("rq");
    // The rows keep the order in which period::fold appends them, newest first; the summary has no
    // zje field to order by.
    t.orderByAmount = false;
    t.drillAfterQuery = false;
    t.keyCaption = QStringLiteral("当前日期：");
    t.detailText.clear();
    t.detailName = QStringLiteral("CDS_Mx");
    t.detailColumns = counted({col("id", "单据号", 160), col("Date_Time", "日期", 140), col("DW_Name", "客户名称", 120),
                               col("W_Name", "仓库名称"), col("P_ID", "商品编码"), col("P_Name", "商品名称", 140),
                               col("T_P_Unit", "单位", 50), formatted("Dj", "单价", "0.00"),
                               formatted("dzl", "折扣率", "0.00", 60), quantity("sl", "销售数量"),
                               sum("zje", "总金额", 90), col("bz", "备注", 120)});
    t.chartTitle = daily ? QStringLiteral("销售日报图表") : QStringLiteral("销售月报图表");
    t.chartLabel = QStringLiteral("rq");
    t.chartStyle.line = true;
    t.chartStyle.amountText = QStringLiteral("按销售总额显示");
    t.chartStyle.quantityText = QStringLiteral("按销售利润显示");
    t.chartStyle.amountField = QStringLiteral("xsje");
    // The chart's quantity series carries the profit here, not the number sold, to agree with its
    // caption.
    t.chartStyle.quantityField = QStringLiteral("xslr");
    l.tabs = {t};
    return l;
}

}   // namespace

SalesPeriodForm::SalesPeriodForm(period::Span span, QWidget* parent)
    : ReportForm(periodLayout(span), parent), m_span(span)
{
    AdvComboBox_czy = makeComboBox(this, QStringLiteral("AdvComboBox_czy"));
    Load_Czy(AdvComboBox_czy);
    // Item 0 has to stay the entry for everyone: summarySql takes an index above 0 as a name to
    // filter by.
    AdvComboBox_czy->insertItem(0, QStringLiteral("所有操作员"));
    AdvComboBox_czy->setCurrentIndex(0);
    QHBoxLayout* row = barRow(0);
    // Both widgets go in before the row's last item; the count is taken again for the box, so it
    // lands after its label.
    row->insertWidget(row->count() - 1, new QLabel(QStringLiteral("操作员："), this));
    row->insertWidget(row->count() - 1, AdvComboBox_czy);
    // Connected only after the box is filled and set, so that filling it runs no query.
    connect(AdvComboBox_czy, &QComboBox::currentIndexChanged, this, [this] { query(); });
    Label_rq = keyLabel(0);
}

std::optional<QString> SalesPeriodForm::summarySql(int tab, const ReportFilter& f) const
{
    (void)tab;
    // A missing date is refused like a reversed period, so the dereferences below are covered.
    if (!f.from || !f.to || *f.from > *f.to) return std::nullopt;
    const QString who = AdvComboBox_czy->currentIndex() > 0 ? AdvComboBox_czy->currentText() : QString();
    return period::summarySql(*f.from, *f.to, m_span, who);
}

QString SalesPeriodForm::refusal(int tab, const ReportFilter& f) const
{
    (void)tab;
    (void)f;
    return period::kDatesOutOfOrder;
}

void SalesPeriodForm::fold(int tab, const DataSet& groups, DataSet& summary) const
{
    (void)tab;
    const ReportFilter f = filter();
    // Both dates must be set, as summarySql demands, and be those of the statement: groups outside
    // this period find no row.
    period::fold(groups, *f.from, *f.to, m_span, summary);
}

QString SalesPeriodForm::detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const
{
    (void)tab;
    (void)f;
    // The row's key alone picks the lines; the filter bar's dates and operator play no part.
    return period::linesSql(summary.value(QStringLiteral("rq")).toString(), m_span);
}

TF_s_xsrb::TF_s_xsrb(QWidget* parent) : SalesPeriodForm(period::Span::Day, parent) {}

TF_s_xsyb::TF_s_xsyb(QWidget* parent) : SalesPeriodForm(period::Span::Month, parent)
{
    QMenu* menu = SpeedButton1->menu();
    menu->clear();
    const char* const items[] = {"本月", "上月", "本年", "所有"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = menu->addAction(QString::fromUtf8(items[i]));
        a->setObjectName(QStringLiteral("SpeedButton1_Preset%1").arg(i));
        // The index is captured by value and must match the cases of preset; today's date is taken
        // at the click, not when the menu is built.
        connect(a, &QAction::triggered, this, [this, i] { preset(i); });
    }
}

void TF_s_xsyb::preset(int item, const QDate& today)
{
    // Only year and month count for this report, so any day stands for its whole month: 2024-05-17
    // in both boxes gives all of May.
    QDate from = today, to = today;
    switch (item) {
    case 0:
        break;
    case 1:
        // addMonths falls back to the last valid day, so 31 March gives the end of February and
        // not a day in March.
        from = to = today.addMonths(-1);
        break;
    case 2:
        from = QDate(today.year(), 1, 1);
        break;
    case 3:
        from = QDate(2000, 1, 1);
        break;
    default:
        return;
    }
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
    query();
}

}   // namespace qm::reports
