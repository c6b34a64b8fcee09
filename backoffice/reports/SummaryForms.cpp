/*
 * Describes the purchase and sales summary forms as data and connects them to their statements.
 * Each constructor passes a finished ReportLayout to ReportForm, and the overrides hand the
 * frame's calls on to the purchase or sales namespace. The tab number is cast straight to that
 * namespace's Tab enum, so the order of l.tabs has to agree with the enum values. Helpers build
 * the columns both forms have in common, and the layout functions add titles, partner settings
 * and, for sales, cost and profit.
 */
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/reports/PurchaseSummary.h"
#include "backoffice/reports/SalesSummary.h"

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

// Fixes the default width at 80 for the text columns of the summary grids.
GridColumn plain(const char* field, const char* title, int width = 80) { return col(field, title, width); }
// The format affects only how the price is shown. It is built on col and not on sum, since adding
// up unit prices would give a meaningless total.
GridColumn price(const char* field, const char* title)
{
    GridColumn c = col(field, title, 80);
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

// The ledger lines under a summary row, with the partner's, the price's and the quantity's titles.
QList<GridColumn> detailColumns(const char* partner, const char* unitPrice, const char* qty)
{
    // The field names are the same for purchases and sales, so only three titles vary. Any detail
    // statement shown in this grid has to deliver these names, including the alias zje for the
    // amount.
    return counted({col("id", "单据号", 120), col("Date_Time", "日期", 130), col("DW_Name", partner, 140),
                    col("W_Name", "仓库名称"), col("P_ID", "商品编码"), col("P_Name", "商品名称", 140),
                    col("P_Unit", "单位", 50), col("ch", "序列号", 120), col("ys", "颜色", 50), price("dj", unitPrice),
                    quantity("sl", qty), sum("zje", "总金额", 90)});
}

// A tab of a summary: its fields and grid, its key, the detail under it and its chart.
struct TabText {
    // Every member is a const char* and the layouts fill them by position, so the compiler can't
    // notice two swapped values. Captions and titles are UTF-8 text, while key, shown, detailName
    // and chartLabel are plain Latin-1 names.
    const char* caption;
    // The field that identifies a row for the detail. It may differ from the readable one: the
    // purchase supplier tab keys on ghsid and shows ghsmc.
    const char* key;
    // The field whose text stands for the row, next to keyCaption.
    const char* shown;
    const char* keyCaption;
    const char* detailName;
    const char* chartTitle;
    // Names the field that labels the chart. On the goods tab it is spmc, although key and shown
    // are both spid there.
    const char* chartLabel;
};

// The lists are taken by value and moved into the tab. Callers that pass a shared const list
// therefore give each tab its own copy, and changing one tab's columns leaves the others alone.
ReportTab summaryTab(const TabText& t, QList<FieldDef> fields, QList<GridColumn> columns, QList<GridColumn> detail)
{
    ReportTab tab;
    tab.caption = QString::fromUtf8(t.caption);
    tab.fields = std::move(fields);
    tab.columns = std::move(columns);
    tab.keyField = QString::fromLatin1(t.key);
    tab.shownField = QString::fromLatin1(t.shown);
    tab.keyCaption = QString::fromUtf8(t.keyCaption);
    tab.detailName = QString::fromLatin1(t.detailName);
    tab.detailColumns = std::move(detail);
    tab.chartTitle = QString::fromUtf8(t.chartTitle);
    tab.chartLabel = QString::fromLatin1(t.chartLabel);
    return tab;
}

// The filter bar both summaries share: period, document kind, warehouse, staff, goods type,
// partner and free text.
ReportLayout ledgerSummary(const char* formName, const char* caption, const char* inItem, const QList<int>& kinds)
{
    // Sets only what both summaries have in common. The goods type text and the partner box differ
    // and are left for the caller to fill in afterwards.
    ReportLayout l;
    l.formName = QString::fromLatin1(formName);
    l.caption = QString::fromUtf8(caption);
    // The first item stands for all documents; only the middle one differs between the two forms.
    // The kinds come from the caller's kKinds and have to suit these items.
    l.kindItems = {QStringLiteral("所有单据"), QString::fromUtf8(inItem), QStringLiteral("退货单据")};
    l.kinds = kinds;
    l.warehouses = true;
    l.staff = true;
    l.freeText = true;
    return l;
}

// The by-goods grid: the goods, the in and out quantities, the net, the average and more.
QList<GridColumn> goodsColumns(const char* inQty, const char* inTitle, const QList<GridColumn>& more)
{
    // The extra columns are joined on before counted is applied, so it sees the whole grid and not
    // just the fixed part.
    return counted(QList<GridColumn>{plain("spid", "商品编码"), plain("spmc", "商品名称", 160), plain("dw", "单位", 50),
                                     plain("gg", "规格"), plain("splx", "商品类型"), quantity(inQty, inTitle),
                                     quantity("thsl", "退货数量"), quantity("zsl", "总数量"), price("dj", "平均单价"),
                                     sum("zje", "总金额", 90)}
                   + more);
}

// The by-type, by-partner and by-staff grids: the name, in and out quantity and amount, net.
QList<GridColumn> inOutColumns(const char* name, const char* title, int width, const char* in,
                               const QList<GridColumn>& more)
{
    const QString inName = QString::fromLatin1(in);
    // Field names are made from the prefix: "xs" gives xssl and xsje, "jh" gives jhsl and jhje.
    // The byte arrays are named locals so that the pointers from constData() stay valid while the
    // columns are built.
    const QByteArray qty = (inName + QStringLiteral("sl")).toLatin1(),
                     amount = (inName + QStringLiteral("je")).toLatin1();
    // Only the exact prefix "xs" selects the sales titles; any other prefix gets the purchase
    // ones.
    const bool sale = inName == QLatin1String("xs");
    return QList<GridColumn>{plain(name, title, width),
                             quantity(qty.constData(), sale ? "销售数量" : "进货数量"),
                             sum(amount.constData(), sale ? "销售总额" : "进货总额"),
                             quantity("thsl", "退货数量"),
                             sum("thje", "退货总额"),
                             quantity("zsl", "数量合计"),
                             sum("zje", "金额合计")}
    + more;
}

// The using directive stays inside the function because purchase and sales both offer kKinds,
// summaryFields and ByGoods; at file level the names would clash.
ReportLayout purchaseLayout()
{
    using namespace purchase;
    ReportLayout l = ledgerSummary("F_P_cghz", "采购汇总报表", "进货单据", kKinds);
    l.goodsTypeText = QStringLiteral("所有类型");
    l.partner = PartnerBox::Suppliers;
    l.partnerCaption = QStringLiteral("供货商名称：");
    l.partnerHint = QStringLiteral("可以输入供货商编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_ghs");
    const QList<GridColumn> detail = detailColumns("供货商名称", "进价", "进货数量");
    // The tab's position is the number later cast to purchase::Tab: goods, type, supplier. A new
    // tab must be placed where its enum value says, or its grid would show another tab's
    // statement.
    l.tabs = {
        summaryTab({"按商品汇总", "spid", "spid", "商品编号：", "CDS_Sphz_mx", "商品汇总图表", "spmc"},
                   summaryFields(ByGoods), goodsColumns("jhsl", "进货数量", {}), detail),
        summaryTab({"按商品类型汇总", "lxid", "splx", "商品类型：", "CDS_Splx_mx", "商品类型图表", "splx"},
                   summaryFields(ByType), inOutColumns("splx", "商品类型", 140, "jh", {}), detail),
        summaryTab({"按供货商汇总", "ghsid", "ghsmc", "供货商名称：", "CDS_Ghshz_mx", "供货商汇总图表", "ghsmc"},
                   summaryFields(BySupplier), inOutColumns("ghsmc", "供货商名称", 180, "jh", {}), detail),
    };
    return l;
}

// Differs from the purchase layout in having a fourth tab by staff, cost and profit columns, and
// its own caption and hint for the free text.
ReportLayout salesLayout()
{
    using namespace sales;
    ReportLayout l = ledgerSummary("F_s_xshz", "销售汇总报表", "销售单据", kKinds);
    l.goodsTypeText = QStringLiteral("商品类型");
    l.partner = PartnerBox::CustomersAndMembers;
    l.partnerCaption = QStringLiteral("客户/会员：");
    l.partnerHint = QStringLiteral("可以输入客户或会员编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_kh");
    l.textCaption = QStringLiteral("单据号/商品：");
    l.textHint = QStringLiteral("也可以输入其它的相关信息进行查询");
    const QList<GridColumn> detail = detailColumns("客户/会员", "售价", "销售数量");
    const QList<GridColumn> profit{sum("cb", "销售成本"), sum("lr", "销售利润")};
    // A copy, because the loop below clears the footers; profit itself keeps them for the goods,
    // customer and staff tabs.
    QList<GridColumn> typeProfit = profit;
    for (GridColumn& c : typeProfit) c.footer = FooterKind::None;   // the by-type grid sums its amounts only
    // Order again follows the enum, here sales::Tab. The staff tab uses ygmc both as key and as
    // shown text, so its rows are told apart by name, not by an id. The type tab builds its own
    // detail columns because its price title differs.
    l.tabs = {
        summaryTab({"按商品汇总", "spid", "spid", "商品编号：", "CDS_Sphz_mx", "商品汇总图表", "spmc"},
                   summaryFields(ByGoods), goodsColumns("xssl", "销售数量", profit), detail),
        summaryTab({"按商品类型汇总", "lxid", "splx", "商品类型：", "CDS_Lxhz_mx", "商品汇总图表", "splx"},
                   summaryFields(ByType), inOutColumns("splx", "商品类型", 140, "xs", typeProfit),
                   detailColumns("客户/会员", "销售单价", "销售数量")),
        summaryTab({"按客户汇总", "khid", "khmc", "客户名称：", "CDS_Khhz_mx", "客户汇总图表", "khmc"},
                   summaryFields(ByCustomer), inOutColumns("khmc", "客户名称/会员", 180, "xs", profit), detail),
        summaryTab({"按员工汇总", "ygmc", "ygmc", "员工名称：", "CDS_Yghz_mx", "员工汇总图表", "ygmc"},
                   summaryFields(ByStaff), inOutColumns("ygmc", "员工名称", 120, "xs", profit), detail),
    };
    return l;
}

}   // namespace

// The layout comes from a free function that needs nothing of the object, so it can run before the
// base class is constructed.
TF_P_cghz::TF_P_cghz(QWidget* parent) : ReportForm(purchaseLayout(), parent) {}

// An empty optional from the purchase side is passed on unchanged, so the frame learns that there
// is no statement to run.
std::optional<QString> TF_P_cghz::summarySql(int tab, const ReportFilter& f) const
{
    return purchase::summarySql(purchase::Tab(tab), f);
}

// The cast isn't range checked: tab must be a valid index into the layout's tabs.
void TF_P_cghz::fold(int tab, const DataSet& groups, DataSet& summary) const
{
    purchase::fold(purchase::Tab(tab), groups, summary);
}

// Passes the summary along with the filter, so the detail statement can depend on the summary's
// data as well as on the filter bar.
QString TF_P_cghz::detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const
{
    return purchase::detailSql(purchase::Tab(tab), f, summary);
}

TF_s_xshz::TF_s_xshz(QWidget* parent) : ReportForm(salesLayout(), parent) {}

std::optional<QString> TF_s_xshz::summarySql(int tab, const ReportFilter& f) const
{
    return sales::summarySql(sales::Tab(tab), f);
}

// The tab given here must be the one whose summarySql produced the groups, as the fold is chosen
// by tab alone.
void TF_s_xshz::fold(int tab, const DataSet& groups, DataSet& summary) const
{
    sales::fold(sales::Tab(tab), groups, summary);
}

QString TF_s_xshz::detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const
{
    return sales::detailSql(sales::Tab(tab), f, summary);
}

}   // namespace qm::reports
