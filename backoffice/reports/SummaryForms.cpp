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

GridColumn plain(const char* field, const char* title, int width = 80) { return col(field, title, width); }
GridColumn price(const char* field, const char* title)
{
    GridColumn c = col(field, title, 80);
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

// The ledger lines under a summary row, with the partner's, the price's and the quantity's titles.
QList<GridColumn> detailColumns(const char* partner, const char* unitPrice, const char* qty)
{
    return counted({col("id", "单据号", 120), col("Date_Time", "日期", 130), col("DW_Name", partner, 140), col("W_Name", "仓库名称"),
                    col("P_ID", "商品编码"), col("P_Name", "商品名称", 140), col("P_Unit", "单位", 50), col("ch", "序列号", 120),
                    col("ys", "颜色", 50), price("dj", unitPrice), quantity("sl", qty), sum("zje", "总金额", 90)});
}

ReportLayout purchaseLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_P_cghz");
    l.caption = QStringLiteral("采购汇总报表");
    l.kindItems = {QStringLiteral("所有单据"), QStringLiteral("进货单据"), QStringLiteral("退货单据")};
    l.kinds = purchase::kKinds;
    l.warehouses = true;
    l.staff = true;
    l.goodsTypeText = QStringLiteral("所有类型");
    l.partner = PartnerBox::Suppliers;
    l.partnerCaption = QStringLiteral("供货商名称：");
    l.partnerHint = QStringLiteral("可以输入供货商编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_ghs");
    l.freeText = true;
    const QList<GridColumn> detail = detailColumns("供货商名称", "进价", "进货数量");
    const auto inOut = [](const char* first, const char* title, int width) {
        return QList<GridColumn>{plain(first, title, width), quantity("jhsl", "进货数量"), sum("jhje", "进货总额"),
                                 quantity("thsl", "退货数量"), sum("thje", "退货总额"), quantity("zsl", "数量合计"),
                                 sum("zje", "金额合计")};
    };
    ReportTab goods;
    goods.caption = QStringLiteral("按商品汇总");
    goods.fields = purchase::summaryFields(purchase::ByGoods);
    goods.columns = counted({plain("spid", "商品编码"), plain("spmc", "商品名称", 160), plain("dw", "单位", 50), plain("gg", "规格"),
                             plain("splx", "商品类型"), quantity("jhsl", "进货数量"), quantity("thsl", "退货数量"),
                             quantity("zsl", "总数量"), price("dj", "平均单价"), sum("zje", "总金额", 90)});
    goods.keyField = QStringLiteral("spid");
    goods.keyCaption = QStringLiteral("商品编号：");
    goods.detailName = QStringLiteral("CDS_Sphz_mx");
    goods.detailColumns = detail;
    goods.chartTitle = QStringLiteral("商品汇总图表");
    goods.chartLabel = QStringLiteral("spmc");
    ReportTab type = goods;
    type.caption = QStringLiteral("按商品类型汇总");
    type.fields = purchase::summaryFields(purchase::ByType);
    type.columns = inOut("splx", "商品类型", 140);
    type.keyField = QStringLiteral("lxid");
    type.shownField = QStringLiteral("splx");
    type.keyCaption = QStringLiteral("商品类型：");
    type.detailName = QStringLiteral("CDS_Splx_mx");
    type.chartTitle = QStringLiteral("商品类型图表");
    type.chartLabel = QStringLiteral("splx");
    ReportTab supplier = type;
    supplier.caption = QStringLiteral("按供货商汇总");
    supplier.fields = purchase::summaryFields(purchase::BySupplier);
    supplier.columns = inOut("ghsmc", "供货商名称", 180);
    supplier.keyField = QStringLiteral("ghsid");
    supplier.shownField = QStringLiteral("ghsmc");
    supplier.keyCaption = QStringLiteral("供货商名称：");
    supplier.detailName = QStringLiteral("CDS_Ghshz_mx");
    supplier.chartTitle = QStringLiteral("供货商汇总图表");
    supplier.chartLabel = QStringLiteral("ghsmc");
    l.tabs = {goods, type, supplier};
    return l;
}

ReportLayout salesLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_s_xshz");
    l.caption = QStringLiteral("销售汇总报表");
    l.kindItems = {QStringLiteral("所有单据"), QStringLiteral("销售单据"), QStringLiteral("退货单据")};
    l.kinds = sales::kKinds;
    l.warehouses = true;
    l.staff = true;
    l.goodsTypeText = QStringLiteral("商品类型");
    l.partner = PartnerBox::CustomersAndMembers;
    l.partnerCaption = QStringLiteral("客户/会员：");
    l.partnerHint = QStringLiteral("可以输入客户或会员编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_kh");
    l.freeText = true;
    l.textCaption = QStringLiteral("单据号/商品：");
    l.textHint = QStringLiteral("也可以输入其它的相关信息进行查询");
    const QList<GridColumn> detail = detailColumns("客户/会员", "售价", "销售数量");
    const auto inOut = [](const char* first, const char* title, int width, bool sums) {
        QList<GridColumn> c{plain(first, title, width), quantity("xssl", "销售数量"), sum("xsje", "销售总额"),
                            quantity("thsl", "退货数量"), sum("thje", "退货总额"), quantity("zsl", "数量合计"),
                            sum("zje", "金额合计"), sum("cb", "销售成本"), sum("lr", "销售利润")};
        if (!sums) c[7].footer = c[8].footer = FooterKind::None;
        return c;
    };
    ReportTab goods;
    goods.caption = QStringLiteral("按商品汇总");
    goods.fields = sales::summaryFields(sales::ByGoods);
    goods.columns = counted({plain("spid", "商品编码"), plain("spmc", "商品名称", 160), plain("dw", "单位", 50), plain("gg", "规格"),
                             plain("splx", "商品类型"), quantity("xssl", "销售数量"), quantity("thsl", "退货数量"),
                             quantity("zsl", "总数量"), price("dj", "平均单价"), sum("zje", "总金额", 90),
                             sum("cb", "销售成本"), sum("lr", "销售利润")});
    goods.keyField = QStringLiteral("spid");
    goods.keyCaption = QStringLiteral("商品编号：");
    goods.detailName = QStringLiteral("CDS_Sphz_mx");
    goods.detailColumns = detail;
    goods.chartTitle = QStringLiteral("商品汇总图表");
    goods.chartLabel = QStringLiteral("spmc");
    ReportTab type = goods;
    type.caption = QStringLiteral("按商品类型汇总");
    type.fields = sales::summaryFields(sales::ByType);
    type.columns = inOut("splx", "商品类型", 140, false);
    type.keyField = QStringLiteral("lxid");
    type.shownField = QStringLiteral("splx");
    type.keyCaption = QStringLiteral("商品类型：");
    type.detailName = QStringLiteral("CDS_Lxhz_mx");
    type.detailColumns = detailColumns("客户/会员", "销售单价", "销售数量");
    type.chartLabel = QStringLiteral("splx");
    ReportTab customer = type;
    customer.caption = QStringLiteral("按客户汇总");
    customer.fields = sales::summaryFields(sales::ByCustomer);
    customer.columns = inOut("khmc", "客户名称/会员", 180, true);
    customer.keyField = QStringLiteral("khid");
    customer.shownField = QStringLiteral("khmc");
    customer.keyCaption = QStringLiteral("客户名称：");
    customer.detailName = QStringLiteral("CDS_Khhz_mx");
    customer.detailColumns = detail;
    customer.chartTitle = QStringLiteral("客户汇总图表");
    customer.chartLabel = QStringLiteral("khmc");
    ReportTab staff = customer;
    staff.caption = QStringLiteral("按员工汇总");
    staff.fields = sales::summaryFields(sales::ByStaff);
    staff.columns = inOut("ygmc", "员工名称", 120, true);
    staff.keyField = QStringLiteral("ygmc");
    staff.shownField = QStringLiteral("ygmc");
    staff.keyCaption = QStringLiteral("员工名称：");
    staff.detailName = QStringLiteral("CDS_Yghz_mx");
    staff.chartTitle = QStringLiteral("员工汇总图表");
    staff.chartLabel = QStringLiteral("ygmc");
    l.tabs = {goods, type, customer, staff};
    return l;
}

} // namespace

TF_P_cghz::TF_P_cghz(QWidget* parent) : ReportForm(purchaseLayout(), parent) {}

std::optional<QString> TF_P_cghz::summarySql(int tab, const ReportFilter& f) const
{
    return purchase::summarySql(purchase::Tab(tab), f);
}

void TF_P_cghz::fold(int tab, const DataSet& groups, DataSet& summary) const
{
    purchase::fold(purchase::Tab(tab), groups, summary);
}

QString TF_P_cghz::detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const
{
    return purchase::detailSql(purchase::Tab(tab), f, summary);
}

TF_s_xshz::TF_s_xshz(QWidget* parent) : ReportForm(salesLayout(), parent) {}

std::optional<QString> TF_s_xshz::summarySql(int tab, const ReportFilter& f) const
{
    return sales::summarySql(sales::Tab(tab), f);
}

void TF_s_xshz::fold(int tab, const DataSet& groups, DataSet& summary) const
{
    sales::fold(sales::Tab(tab), groups, summary);
}

QString TF_s_xshz::detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const
{
    return sales::detailSql(sales::Tab(tab), f, summary);
}

} // namespace qm::reports
