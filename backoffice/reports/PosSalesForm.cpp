/*
 * Shows counter sales on three pages of the report frame: receipts, sale lines and takings per
 * cashier. The layout binds columns to the names and aliases selected in PosSalesQuery, and the
 * page index picks the statement. The form adds a cashier box to the frame's bar; posFilter joins
 * its choice with the frame's filter, and summarySql hands both to the query builders. On the
 * receipt and cashier pages the key of the current summary row then selects the detail lines.
 */
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/ReportColumns.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

// The lines under a receipt and under a cashier.
QList<GridColumn> lineColumns()
{
    // Shared by both detail grids, so each column must be among those selected by lineColumns in
    // PosSalesQuery.cpp, which serves both detail statements.
    return counted({col("id", "单据号", 160), col("Date_Time", "日期", 140), col("DW_id", "会员编号"),
                    col("DW_Name", "会员姓名"), col("W_Name", "仓库名称"), col("P_ID", "商品编码"),
                    col("P_Name", "商品名称", 140), formatted("Dj", "售价", "0.00"),
                    formatted("dzl", "折扣率", "0.0000"), quantity("sl", "销售数量"), sum("zje", "总金额", 90)});
}

ReportTab page(const char* caption, const char* summary, const char* gridName, QList<GridColumn> columns)
{
    ReportTab t;
    t.caption = QString::fromUtf8(caption);
    t.summaryName = QString::fromLatin1(summary);
    t.gridName = QString::fromLatin1(gridName);
    t.columns = std::move(columns);
    // Receipts and lines come newest first and cashiers by name; that order is set in the
    // statements.
    t.orderByAmount = false;
    return t;
}

ReportLayout posLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_POS_xscx");
    l.caption = QStringLiteral("前台POS销售查询");
    l.staff = true;
    l.freeText = true;
    // The statement also returns C_id, Dj_zt and lr, which have no column here.
    ReportTab receipts = page("销售单查询", "CDS_Xsd", "DBGridEh_Xsd",
                              counted({col("id", "单据号", 160),
                                       col("Date_Time", "销售日期", 140),
                                       col("C_Name", "会员", 90),
                                       col("W_Name", "仓库名称"),
                                       col("Personnel_Name", "经办人", 70),
                                       col("U_Name", "收银员", 70),
                                       sum("YS_je", "应收金额"),
                                       sum("SS_je", "实收金额"),
                                       sum("YH_je", "优惠金额"),
                                       sum("FK_Xj", "现金", 70),
                                       sum("FK_Czk", "储值卡", 70),
                                       sum("FK_Xyk", "信用卡", 70),
                                       sum("FK_Djq", "代金券", 70),
                                       sum("FK_JF", "积分付款", 70),
                                       sum("FK_Zfb", "支付宝", 70, false),
                                       sum("FK_Wx", "微信", 70, false),
                                       sum("FK_Qt1", "扫呗", 70, false),
                                       sum("FK_Qt2", "其它", 70, false),
                                       col("ZfbWx_ID", "支付备注", 120, false),
                                       col("CK_jrrq", "制单日期", 130),
                                       col("bz", "备注", 120)}));
    // detailQuery reads this same field from the summary row, so the two must change together.
    receipts.keyField = QStringLiteral("id");
    receipts.keyCaption = QStringLiteral("单据号码：");
    receipts.detailText = QStringLiteral("该单据商品明细");
    receipts.detailName = QStringLiteral("CDS_Xsd_Mx");
    receipts.detailGridName = QStringLiteral("DBGridEh_Xsd_Mx");
    receipts.detailColumns = lineColumns();
    // No key and no detail grid on this page; detailQuery answers it with an empty string. The
    // jrrq column is why linesSql selects one field more than the detail statements.
    ReportTab lines = page("销售流水查询", "CDS_Xsls", "DBGridEh_Xsls",
                           {col("id", "单据号", 160), col("Date_Time", "销售日期", 140), col("DW_id", "会员编号"),
                            col("DW_Name", "会员姓名"), col("W_Name", "仓库名称"), col("U_Name", "收银员", 70),
                            col("P_ID", "商品编码"), col("P_Name", "商品名称", 140), formatted("Dj", "售价", "0.00"),
                            formatted("dzl", "折扣率", "0.0000"), quantity("sl", "销售数量"), sum("zje", "总金额", 90),
                            col("jrrq", "制单日期", 130)});
    // These names are the aliases given in cashiersSql, such as ys for sum(YS_je); renaming one
    // side alone would leave a column without data.
    ReportTab cashiers = page("收银员收款统计", "CDS_Syytj", "DBGridEh_Syytj",
                              {col("u_name", "收银员", 90), sum("ys", "应收金额"), sum("ss", "实收金额"),
                               sum("yh", "优惠金额"), sum("xj", "现金", 70), sum("czk", "储值卡", 70),
                               sum("xyk", "信用卡", 70), sum("djq", "代金券", 70), sum("jf", "积分付款", 70),
                               sum("zfb", "支付宝", 70), sum("wx", "微信", 70), sum("qt1", "其它1", 70),
                               sum("qt2", "其它2", 70)});
    cashiers.keepLayout = false;
    cashiers.keyField = QStringLiteral("u_name");
    cashiers.keyCaption = QStringLiteral("收银员：");
    cashiers.detailText = QStringLiteral("该收银员收银明细");
    cashiers.detailName = QStringLiteral("CDS_Syytj_Mx");
    cashiers.detailGridName = QStringLiteral("DBGridEh_Syytj_Mx");
    cashiers.detailColumns = lineColumns();
    // The order must follow pos::Page (0, 1, 2), because summarySql and detailQuery choose by the
    // tab's index.
    l.tabs = {receipts, lines, cashiers};
    return l;
}

}   // namespace

TF_POS_xscx::TF_POS_xscx(QWidget* parent) : ReportForm(posLayout(), parent)
{
    AdvComboBox_syy = makeComboBox(this, QStringLiteral("AdvComboBox_syy"));
    // If the operators can't be read, the box still gets its "all" entry and the form stays usable
    // without a cashier choice.
    if (const auto names = lists::queryColumn(QStringLiteral("select U_Name from Users where u_qt<>0"),
                                              QStringLiteral("U_Name")))
        AdvComboBox_syy->addItems(*names);
    AdvComboBox_syy->insertItem(0, QStringLiteral("所有操作员"));
    // Filling the box made the first operator current, and inserting above it moved that operator
    // to index 1. Without this reset the form would open filtered to one cashier.
    AdvComboBox_syy->setCurrentIndex(0);
    QHBoxLayout* row = barRow(0);
    // Both go in before the row's last item, which stays last. In a row of 5 the label lands at 4,
    // the count becomes 6 and the box lands at 5, right after its label.
    row->insertWidget(row->count() - 1, new QLabel(QStringLiteral("收银员："), this));
    row->insertWidget(row->count() - 1, AdvComboBox_syy);
    // Connected last, so that filling the box above doesn't start queries from the constructor.
    connect(AdvComboBox_syy, &QComboBox::currentIndexChanged, this, [this] { query(); });
}

pos::PosFilter TF_POS_xscx::posFilter() const
{
    pos::PosFilter f;
    f.bar = filter();
    f.staff = f.bar.staff;
    // Tested by index and not by text: the "all" entry at 0 leaves the cashier empty, which the
    // statements take as no condition.
    if (AdvComboBox_syy->currentIndex() > 0) f.cashier = AdvComboBox_syy->currentText();
    return f;
}

std::optional<QString> TF_POS_xscx::summarySql(int tab, const ReportFilter& f) const
{
    pos::PosFilter p = posFilter();
    // The frame's own filter replaces the bar read by posFilter; the employee and the cashier
    // still come from posFilter.
    p.bar = f;
    switch (tab) {
    case pos::Receipts:
        return pos::receiptsSql(p);
    case pos::Lines:
        return pos::linesSql(p);
    case pos::Cashiers:
        return pos::cashiersSql(p);
    default:
        return std::nullopt;
    }
}

QString TF_POS_xscx::detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const
{
    // A receipt's lines depend on its number alone. The cashier's lines also need the filter, to
    // stay within the period.
    if (tab == pos::Receipts) return pos::receiptLinesSql(summary.value(QStringLiteral("id")).toString());
    if (tab == pos::Cashiers) return pos::cashierLinesSql(summary.value(QStringLiteral("u_name")).toString(), f);
    return {};
}

}   // namespace qm::reports
