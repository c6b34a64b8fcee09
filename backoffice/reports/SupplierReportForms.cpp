/*
 * Sets up four supplier reports on the common report frame. Three of them are plain lists:
 * SupplierList holds a pointer to a statement function and returns its text for the frame to run.
 * The goods sales form works differently, since its rows come from several statements: it
 * overrides query(), looks up the supplier, reads purchases, sales and stock, folds them into the
 * summary and then loads the detail. Its radio buttons affect only that detail.
 */
#include "backoffice/reports/SupplierReportForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/reports/SupplierReports.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

// Shown with two decimals and, being built on col, not as a summed column.
GridColumn price(const char* field, const char* title)
{
    GridColumn c = col(field, title, 80);
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

// The starting point of all four layouts: only the form name, the caption and the supplier box.
// Callers switch on the rest, such as free text or document kinds.
ReportLayout supplierList(const char* formName, const char* caption)
{
    ReportLayout l;
    l.formName = QString::fromLatin1(formName);
    l.caption = QString::fromUtf8(caption);
    l.partner = PartnerBox::Suppliers;
    l.partnerCaption = QStringLiteral("供货商名称：");
    l.partnerHint = QStringLiteral("可以输入供货商编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_ghs");
    return l;
}

// One grid of rows as the statement gives them.
ReportTab listTab(const char* caption, QList<GridColumn> columns, bool keepLayout)
{
    // Neither a key field nor a detail is set, so these tabs consist of a single grid. Turning
    // orderByAmount off leaves the rows in the order the statement gives, such as newest first for
    // the events.
    ReportTab t;
    t.caption = QString::fromUtf8(caption);
    t.columns = std::move(columns);
    t.keepLayout = keepLayout;
    t.orderByAmount = false;
    return t;
}

// Every column here must name a field that goodsSalesFields declares, because foldGoodsSales
// writes into exactly those fields.
ReportLayout goodsSalesLayout()
{
    ReportLayout l = supplierList("F_p_ghsspxs", "供货商商品销售查询");
    l.freeText = true;
    ReportTab t;
    t.caption = l.caption;
    t.fields = supplier::goodsSalesFields();
    // The text before the bar is the group a column belongs to, repeated on neighbouring columns:
    // goods, purchases, sales, stock.
    t.columns = counted(
        {col("ghsmc", "商品信息|供货商名称", 150), col("spid", "商品信息|商品编码"),
         col("spmc", "商品信息|商品名称", 150), col("dw", "商品信息|单位", 50), col("gg", "商品信息|规格"),
         quantity("jhsl", "进货信息|进货数量"), sum("jhzje", "进货信息|进货总额"),
         quantity("xssl", "销售信息|销售数量"), sum("xszje", "销售信息|销售总额"), sum("xscb", "销售信息|销售成本"),
         sum("xslr", "销售信息|销售利润"), quantity("kcsl", "库存结余|库存数量"), sum("kczje", "库存结余|库存总值")});
    // detailQuery reads this same field from the summary, so the two names must change together.
    t.keyField = QStringLiteral("spid");
    // Keeps the order of the fold: the purchased goods first, then those that were only sold in
    // the period.
    t.orderByAmount = false;
    t.keyCaption = QStringLiteral("商品编号：");
    t.detailName = QStringLiteral("CDS_MX");
    t.detailText = QStringLiteral("该商品变动明细");
    t.detailColumns = counted({col("id", "单据号", 120), col("Date_Time", "日期", 150), col("W_Name", "仓库名称"),
                               col("P_ID", "商品编码"), col("P_Name", "商品名称", 140), col("P_Unit", "单位", 50),
                               col("ch", "序列号", 120), col("ys", "颜色", 50), price("dj", "单价"),
                               quantity("sl", "数量"), col("dzl", "折扣率", 60), sum("zje", "总金额", 90)});
    l.tabs = {t};
    return l;
}

// Item 0 stands for all events. For the others eventsSql compares the item's number directly with
// Dj_zt, so "付款事件" as item 3 finds Dj_zt = 3, and reordering the items would select the wrong
// events.
ReportLayout eventsLayout()
{
    ReportLayout l = supplierList("F_p_ghssjgz", "供货商事件跟踪");
    l.kindItems = {QStringLiteral("所有事件"), QStringLiteral("进货事件"), QStringLiteral("退货事件"),
                   QStringLiteral("付款事件")};
    l.kindCaption = QStringLiteral("事件类型：");
    l.kinds = {1, 2, 3};
    l.documentPreview = true;
    l.tabs = {listTab(
        "供货商事件跟踪",
        counted({col("id", "单据号", 120), col("sjlx", "事件类型"), col("Date_Time", "发生日期", 150),
                 col("Provide_Name", "供货商名称", 150), col("Personnel_Name", "经办人"), sum("YF_je", "应付金额"),
                 sum("SF_je", "实付金额"), sum("YH_je", "优惠金额"), sum("YFK_JE", "预付款扣除"), sum("qk", "欠款金额"),
                 col("Settlement", "付款方式"), col("sm", "备注", 120)}),
        true)};
    return l;
}

ReportLayout serialsInStockLayout()
{
    ReportLayout l = supplierList("F_ghschkc", "供货商序列号库存情况");
    // Stock is a present state and serialsInStockSql applies no period rule, so a date range in
    // the filter bar would have no effect.
    l.period = false;
    l.freeText = true;
    l.tabs = {
        listTab("供货商序列号库存情况",
                counted({col("Date_Time", "进货日期", 150), col("zl", "账龄(天)", 70),
                         col("dw_Name", "供货商名称", 150), col("P_ID", "商品编码"), col("P_Name", "商品名称", 150),
                         col("ch", "序列号", 130), col("ys", "颜色", 50), price("dj", "进货单价")}),
                false)};
    return l;
}

ReportLayout serialsSoldLayout()
{
    ReportLayout l = supplierList("F_ghschxsqk", "供货商序列号销售情况");
    // The caption says sale date because serialsSoldSql applies the period to the sale line and
    // not to the purchase line, though the grid shows both dates.
    l.dateCaption = QStringLiteral("销售日期：");
    l.freeText = true;
    l.tabs = {listTab("供货商序列号销售情况",
                      counted({col("id", "单据号", 120), col("dw_name", "供货商名称", 150),
                               col("jhrq", "进货日期", 150), col("xsrq", "销售日期", 150), col("W_Name", "仓库名称"),
                               col("P_ID", "商品编码"), col("P_Name", "商品名称", 150), col("ch", "序列号", 130),
                               col("ys", "颜色", 50), price("jhdj", "进货单价"), price("xsdj", "销售单价")}),
                      false)};
    return l;
}

}   // namespace

// ---- TF_p_ghsspxs

TF_p_ghsspxs::TF_p_ghsspxs(QWidget* parent) : ReportForm(goodsSalesLayout(), parent)
{
    // The three choices sit in the caption row over the detail and reload only the detail.
    auto* head = qobject_cast<QHBoxLayout*>(keyLabel(0)->parentWidget()->layout()->itemAt(0)->layout());
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("所有记录"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("进货记录"));
    RadioButton3 = makeRadioButton(this, QStringLiteral("RadioButton3"), QStringLiteral("销售记录"));
    // Matches the fallback in detailQuery, so the first detail shows all movements.
    RadioButton1->setChecked(true);
    int at = head->count() - 1;   // before the stretch
    // Because at grows with each insertion, the buttons appear in the listed order and the stretch
    // stays last.
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
        head->insertWidget(at++, r);
        // clicked is emitted when the user acts and not by setChecked, so setting a button from
        // code doesn't reload the detail.
        connect(r, &QRadioButton::clicked, this, [this] { drillDown(0); });
    }
}

// There is no single statement for this summary; query() fills it instead.
std::optional<QString> TF_p_ghsspxs::summarySql(int, const ReportFilter&) const { return std::nullopt; }

// Takes over the whole loading of the summary. Each step runs only if the one before succeeded,
// and the detail is reloaded at the end in either case.
void TF_p_ghsspxs::query()
{
    // Blanks alone count as no supplier. Leaving here, before the busy cursor is set, keeps the
    // normal cursor during the message and leaves the previous result on screen.
    if (AdvEditBtn_ghs->text().trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("请选择要查询的供货商"), ui::kCaptionConfirm);
        AdvEditBtn_ghs->setFocus();
        return;
    }
    ui::BusyCursor busy;
    const ReportFilter f = filter();
    DataSet& s = summary(0);
    {
        // The inner block ends the quiet state before drillDown runs, so the controls are live
        // again when the detail is loaded for the new summary.
        ControlsDisabled quiet(s);
        // Done before the lookup, so that an unknown supplier or a failed read shows an empty grid
        // instead of the previous supplier's rows.
        declare(s, tab(0).fields);
        DataSet found;
        // A lookup that works but finds nobody is treated like a failed one. If several suppliers
        // bear the name, the first row is used.
        if (Select_SQL(supplier::supplierLookupSql(AdvEditBtn_ghs->text()), found) && found.recordCount() > 0) {
            // The id drives the three statements; the name is needed for goods sold in the period
            // without a purchase in it, whose rows carry no supplier.
            const QString id = found.valueAt(0, found.fieldIndex(QStringLiteral("Provide_id"))).toString();
            const QString name = found.valueAt(0, found.fieldIndex(QStringLiteral("Provide_Name"))).toString();
            DataSet purchases, sales, stock;
            // All three or nothing: rows of a part would read as the whole answer.
            if (Select_SQL(supplier::goodsPurchasesSql(id, f), purchases)
                && Select_SQL(supplier::goodsSalesSql(id, f), sales) && Select_SQL(supplier::goodsStockSql(id), stock))
                supplier::foldGoodsSales(purchases, sales, stock, id, name, s);
        }
    }
    // Also runs after a failed step, so the detail follows the now empty summary.
    drillDown(0);
}

QString TF_p_ghsspxs::detailQuery(int, const ReportFilter& f, const DataSet& s) const
{
    // RadioButton1 needs no test of its own: whenever neither of the other two is checked, all
    // movements are shown.
    const supplier::Movements which = RadioButton2->isChecked() ? supplier::Movements::Purchases
        : RadioButton3->isChecked()                             ? supplier::Movements::Sales
                                                                : supplier::Movements::All;
    // Uses the goods code of the summary's current record, so the record must be positioned before
    // the detail is asked for.
    return supplier::goodsMovementsSql(s.value(QStringLiteral("spid")).toString(), f, which);
}

// ---- the lists

SupplierList::SupplierList(ReportLayout layout, Statement statement, QWidget* parent)
    : ReportForm(std::move(layout), parent), m_statement(statement)
{}

// The returned string is wrapped in an optional that always holds a value, so unlike the staff
// statements a list can't decline to run. The pointer is called without a test and must not be
// null.
std::optional<QString> SupplierList::summarySql(int, const ReportFilter& f) const { return m_statement(f); }

// Hands over the function itself, not its result; the statement is built anew from the current
// filter each time summarySql is called.
TF_p_ghssjgz::TF_p_ghssjgz(QWidget* parent) : SupplierList(eventsLayout(), supplier::eventsSql, parent)
{
    Button_View->setToolTip(QStringLiteral("快捷键是：F4"));
}

TF_ghschkc::TF_ghschkc(QWidget* parent) : SupplierList(serialsInStockLayout(), supplier::serialsInStockSql, parent) {}

TF_ghschxsqk::TF_ghschxsqk(QWidget* parent) : SupplierList(serialsSoldLayout(), supplier::serialsSoldSql, parent) {}

}   // namespace qm::reports
