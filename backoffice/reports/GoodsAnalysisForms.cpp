/*
 * Puts five goods analyses on the shared report frame: a layout function describes the filter bar
 * and the single grid, and a form class hands that layout to ReportForm and answers the frame's
 * calls. The frame's filter goes into summarySql, which takes its statement from GoodsAnalyses.
 * The two month pivots and the sales analysis then turn the rows read into grid rows in fold; the
 * price list and the slow sellers have no fold. The charts work from the current row of grid 0.
 * Layouts are built once, in the constructor call, so what they take from today's date stays fixed
 * for the form's life.
 */
#include "backoffice/reports/GoodsAnalysisForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/reports/TrendChart.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

// The one grid of an analysis: its data set, no stored layout, no order after a query.
ReportTab singleGrid(const char* caption, const char* dataSet, QList<GridColumn> columns, QList<FieldDef> fields = {})
{
    // Only the month pivot and the sales analysis pass fields, since a fold builds their rows; the
    // other callers leave the list empty.
    ReportTab t;
    t.caption = QString::fromUtf8(caption);
    t.summaryName = QString::fromLatin1(dataSet);
    t.columns = std::move(columns);
    t.fields = std::move(fields);
    t.keepLayout = false;
    t.orderByAmount = false;
    return t;
}

ReportLayout form(const char* formName, const char* caption)
{
    ReportLayout l;
    l.formName = QString::fromLatin1(formName);
    l.caption = QString::fromUtf8(caption);
    return l;
}

QPushButton* toolButton(QWidget* parent, const char* name, const char* text)
{
    // With autoDefault left on, Enter pressed in a dialog could click this button instead of
    // serving the box being typed in.
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

ReportLayout priceLayout()
{
    ReportLayout l = form("F_p_jjfx", "商品进价分析");
    l.goodsTypeText = QStringLiteral("所有类型");
    l.freeText = true;
    // Built apart from the list because it needs its own format: two decimals, so 3.5 shows as
    // 3.50.
    GridColumn price = col("dj", "进价", 70);
    price.displayFormat = QStringLiteral("0.00");
    l.tabs = {singleGrid(
        "商品进价分析", "CDS_DJ",
        counted({col("id", "单据号", 120), col("Date_Time", "日期", 145), col("DW_Name", "供货商名称", 160),
                 col("W_Name", "仓库名称"), col("P_ID", "商品编码"), col("P_Name", "商品名称", 160),
                 col("T_P_Unit", "单位", 50), price, quantity("sl", "进货数量"), sum("zje", "总金额", 90)}))};
    return l;
}

// The partner box: its kind, caption, hint and name.
struct Partner {
    // Filled by position in the two pivot constructors. The last three members share a type, so
    // swapping two of them would still compile and put the wrong text on the bar.
    PartnerBox box;
    const char* caption;
    const char* hint;
    const char* name;
};

// The pivot's grid: the goods, the year's totals, then each month under its name; the months
// after the current one hidden for the form's life.
ReportLayout monthLayout(const char* formName, const char* caption, const Partner& partner)
{
    ReportLayout l = form(formName, caption);
    l.partner = partner.box;
    l.partnerCaption = QString::fromUtf8(partner.caption);
    l.partnerHint = QString::fromUtf8(partner.hint);
    l.partnerBoxName = QString::fromLatin1(partner.name);
    // No period box: the statement covers one whole year, which the form passes in.
    l.period = false;
    l.warehouses = true;
    l.goodsTypeText = QStringLiteral("商品类型");
    l.freeText = true;
    l.textCaption = QStringLiteral("商品信息：");
    QList<GridColumn> columns = counted({col("spid", "商品信息|商品编码", 90), col("spmc", "商品信息|商品名称", 160),
                                         col("dw", "商品信息|单位", 50), col("gg", "商品信息|规格"),
                                         quantity("zsl", "本年总额|数量"), sum("zje", "本年总额|金额", 90)});
    // Read once, from today's date and not from the form's year. A form opened in March shows sl1
    // to sl3 and je1 to je3 and keeps the later months hidden, even when it stays open into April.
    const int now = QDate::currentDate().month();
    for (int m = 1; m <= 12; ++m) {
        GridColumn q = quantity("sl", "数量");
        // The helper's name and title are only placeholders, replaced for each month: month 3
        // binds to sl3 and je3, and both titles begin with the same month name before the "|". The
        // names must match the fields of goods::monthFields given to the grid below.
        q.fieldName = QStringLiteral("sl%1").arg(m);
        q.title = goods::monthTitle(m) + QStringLiteral("|数量");
        q.visible = m <= now;
        GridColumn a = sum("je", "金额");
        a.fieldName = QStringLiteral("je%1").arg(m);
        a.title = goods::monthTitle(m) + QStringLiteral("|金额");
        a.visible = m <= now;
        columns << q << a;
    }
    ReportTab t = singleGrid(caption, "ClientDataSet1", columns, goods::monthFields());
    t.keyField = QStringLiteral("spid");
    l.tabs = {t};
    return l;
}

ReportLayout salesAnalysisLayout()
{
    ReportLayout l = form("F_spxsfx", "商品销售分析");
    // The statement behind this form takes no filter at all, so a period box would have no effect.
    l.period = false;
    l.tabs = {singleGrid(
        "商品销售分析", "ClientDataSet1",
        counted({col("p_id", "商品编号", 90), col("p_name", "商品名称", 160), col("dw", "单位", 50), col("gg", "规格"),
                 quantity("kcsl", "库存数量"), col("jhrq", "最后进货日期", 145), col("xsrq", "最后销售日期", 145),
                 col("dwname", "最后进货单位", 160), col("bz", "备注", 160)}),
        goods::salesAnalysisFields())};
    return l;
}

ReportLayout slowSellersLayout()
{
    ReportLayout l = form("F_s_zxsptj", "滞销商品查询");
    l.period = false;
    l.warehouses = true;
    l.freeText = true;
    l.textCaption = QStringLiteral("商品编码：");
    l.textHint.clear();
    // bl is a plain column, neither quantity nor sum, because it arrives as text that already
    // carries its "%".
    l.tabs = {singleGrid("滞销商品查询", "CDS",
                         counted({col("p_id", "商品编号", 90), col("p_name", "商品名称", 180),
                                  col("P_Unit", "单位", 50), quantity("jhsl", "进货数量"), quantity("xssl", "销售数量"),
                                  quantity("kcsl", "库存数量"), col("bl", "周转比率", 90)}))};
    return l;
}

}   // namespace

// ---------------------------------------------------------------- 商品进价分析

TF_p_jjfx::TF_p_jjfx(QWidget* parent) : ReportForm(priceLayout(), parent)
{
    // The tool button, the grid menu and a double click all end in priceTrend, which takes no
    // argument and so works on the list's current row.
    Button_Trend = toolButton(this, "Button_Trend", "价格走势");
    addTool(Button_Trend);
    connect(Button_Trend, &QPushButton::clicked, this, &TF_p_jjfx::priceTrend);
    gridMenuOf(0)->addAction(QStringLiteral("价格走势"), this, &TF_p_jjfx::priceTrend);
    connect(grid(0), &QAbstractItemView::doubleClicked, this, &TF_p_jjfx::priceTrend);
}

std::optional<QString> TF_p_jjfx::summarySql(int, const ReportFilter& f) const { return goods::priceLinesSql(f); }

void TF_p_jjfx::priceTrend()
{
    DataSet& lines = summary(0);
    // Without a row there is no current goods to chart.
    if (!lines.active() || lines.isEmpty()) return;
    // The name has to be read before pricePoints: its walk leaves the last line current, which may
    // belong to another goods and would put the wrong name in the title.
    const QString name = lines.value(QStringLiteral("P_Name")).toString();
    const QList<ChartBar> points = goods::pricePoints(lines, lines.value(QStringLiteral("P_ID")).toString());
    showTrend(this, QStringLiteral("进价走势图(商品名称：%1)").arg(name), points);
}

// ---------------------------------------------------------------- the month pivot

MonthAnalysisForm::MonthAnalysisForm(goods::Side side, ReportLayout layout, QWidget* parent)
    : ReportForm(std::move(layout), parent), year(QDate::currentDate().year()), m_side(side)
{
    // The chart is offered from the button's menu and again from the grid's menu, by amount or by
    // quantity; a double click goes straight to amounts.
    Button_Chart = toolButton(this, "Button_Chart", "图表分析");
    auto* menu = new QMenu(Button_Chart);
    menu->setObjectName(QStringLiteral("PopupMenu_Chart"));
    menu->addAction(QStringLiteral("按金额显示"), this, [this] { monthChart(true); });
    menu->addAction(QStringLiteral("按数量显示"), this, [this] { monthChart(false); });
    Button_Chart->setMenu(menu);
    addTool(Button_Chart);
    QMenu* gridMenu = gridMenuOf(0);
    gridMenu->addSeparator();
    QMenu* sub = gridMenu->addMenu(QStringLiteral("图表分析"));
    sub->addAction(QStringLiteral("按金额"), this, [this] { monthChart(true); });
    sub->addAction(QStringLiteral("按数量"), this, [this] { monthChart(false); });
    connect(grid(0), &QAbstractItemView::doubleClicked, this, [this] { monthChart(true); });
}

std::optional<QString> MonthAnalysisForm::summarySql(int, const ReportFilter& f) const
{
    // The year is read at each query, so a changed value takes effect with the next one. A refused
    // goods type comes back as nullopt and is passed on to the frame.
    return goods::monthSql(m_side, f, year);
}

void MonthAnalysisForm::fold(int, const DataSet& groups, DataSet& pivot) const { goods::foldMonths(groups, pivot); }

void MonthAnalysisForm::monthChart(bool amounts)
{
    DataSet& pivot = summary(0);
    if (!pivot.active() || pivot.isEmpty()) return;
    showTrend(this, QStringLiteral("商品月分析图(商品名称：%1)").arg(pivot.value(QStringLiteral("spmc")).toString()),
              goods::monthPoints(pivot, amounts));
}

TF_p_jhyfx::TF_p_jhyfx(QWidget* parent)
    : MonthAnalysisForm(
        goods::Side::Purchases,
        monthLayout("F_p_jhyfx", "商品进货月分析",
                    {PartnerBox::Suppliers, "供货商名称：", "可以输入供货商编号、名称、简码查询", "AdvEditBtn_ghs"}),
        parent)
{}

TF_s_xsyfx::TF_s_xsyfx(QWidget* parent)
    : MonthAnalysisForm(
        goods::Side::Sales,
        monthLayout("F_s_xsyfx", "商品销售月分析",
                    {PartnerBox::Customers, "客户名称：", "可以输入客户编号、名称、简码查询", "AdvEditBtn_kh"}),
        parent)
{}

// ---------------------------------------------------------------- 商品销售分析

TF_spxsfx::TF_spxsfx(QWidget* parent) : ReportForm(salesAnalysisLayout(), parent)
{
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("显示最后一次进货后"));
    Edit_ts = makeEdit(this, QStringLiteral("Edit_ts"));
    // The validator also holds back returnPressed while the box is empty, so Enter queries only
    // with a number from 0 to 99999.
    Edit_ts->setValidator(new QIntValidator(0, 99999, Edit_ts));
    Edit_ts->setText(QStringLiteral("0"));
    Edit_ts->setMaximumWidth(60);
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("进货后一直未销售的商品"));
    // One mode has to be checked from the start, as fold takes an unchecked RadioButton1 to mean
    // never sold.
    RadioButton1->setChecked(true);
    addFilter(RadioButton1);
    addFilter(Edit_ts);
    addFilter(new QLabel(QStringLiteral("天内未销售的商品"), this));
    addFilter(RadioButton2);
    connect(Edit_ts, &QLineEdit::returnPressed, this, [this] { query(); });
    // Unlike the other forms with a double-click chart, this grid offers no menu.
    grid(0)->setContextMenuPolicy(Qt::NoContextMenu);
}

// The purchases drive the result, one row for each goods and supplier name: a goods bought from
// two suppliers comes in as two rows, each with its own last purchase.
std::optional<QString> TF_spxsfx::summarySql(int, const ReportFilter&) const { return goods::lastPurchasesSql(); }

void TF_spxsfx::fold(int, const DataSet& purchases, DataSet& out) const
{
    DataSet sales, stock;
    // If either read fails, out is left without any rows from here; a failed sales read also skips
    // the stock read. Folding with missing sales would make sold goods look unsold.
    if (!Select_SQL(goods::lastSalesSql(), sales) || !Select_SQL(goods::stockSql(), stock)) return;
    // The mode and the days are read now, so a change on the bar shows after the next query. The
    // days go along in both modes, and an empty box counts as 0.
    goods::foldSalesAnalysis(purchases, sales, stock,
                             RadioButton1->isChecked() ? goods::Unsold::SinceLastPurchase : goods::Unsold::NeverSold,
                             Edit_ts->text().toInt(), QDate::currentDate(), out);
}

// ---------------------------------------------------------------- 滞销商品查询

TF_s_zxsptj::TF_s_zxsptj(QWidget* parent) : ReportForm(slowSellersLayout(), parent) {}

// slowSellersSql returns a plain string, so this form, unlike the price list and the pivots, has
// no filter it refuses.
std::optional<QString> TF_s_zxsptj::summarySql(int, const ReportFilter& f) const { return goods::slowSellersSql(f); }

}   // namespace qm::reports
