/*
 * Takes sales orders and lists the saved ones, with an entry page and a query page sharing one
 * window. On the entry page SelectKH sets the customer, lines come from the stock picker or a
 * serial number, and callPost sends the packets to the server. On the query page querySql lists
 * the orders of a period, and the current record of CDS_Ddcx is what viewOrder, takeOrderLines and
 * sellOrder work on. takeOrderLines copies an order back into the entry page, while sellOrder
 * hands the record to TF_S_XS. KhID and khmrsj, set together in SelectKH, go along into the goods
 * picker.
 */
#include "backoffice/documents/TF_S_DD.h"
#include "backoffice/documents/OrderPages.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/TF_S_XS.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

TF_S_DD::TF_S_DD(QWidget* parent)
    : documents::OrderForm(
        QStringLiteral("F_S_DD"), QStringLiteral("销售订单"), docs::FormKind::SalesOrder,
        docs::PacketLayout::SalesOrderLines,
        {rights::SaleOrderQuery, rights::ChangeDeleteSaleOrder, QStringLiteral("该订单已经销售，不能再修改了！"), {}},
        parent, {.serialName = QStringLiteral("AdvEdit_ch"), .discountShown = false})   // no discount on an order
{
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Taken before buildQueryPage adds its own widgets to the same layout, so that m_entry covers
    // the entry page alone.
    m_entry = documents::entryWidgets(outer);

    buildHead();
    Button_Print = makeButton(this, "Button_Print", QStringLiteral("打印单据"));
    toolRow()->addWidget(Button_Print);

    buildQueryPage(outer);
    setUpLines();

    // The boxes get their items before rememberChoices and rememberEmployee are called, since a
    // remembered choice can only be selected from a filled list.
    AdvComboBox_ck->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    QList<bool> flags;
    Load_Settlement(AdvComboBox_fkfs, flags, 1);
    rememberChoices({AdvComboBox_ck, AdvComboBox_fkfs});
    rememberEmployee(AdvComboBox_jbr);
    SelectKH(QString());

    followLinesTotal();
    connect(Button_Print, &QPushButton::clicked, this, [this] { printBeforeSaving(); });
    showPage(0);
}

void TF_S_DD::buildHead()
{
    QWidget* head = headPanel();
    AdvEdit_khmc = makeEdit(head, QStringLiteral("AdvEdit_khmc"));
    auto* find = makeButton(head, "Button_khmc", QStringLiteral("查找客户"));
    AdvEdit_lxdh = makeEdit(head, QStringLiteral("AdvEdit_lxdh"), {}, true);
    AdvEdit_lxr = makeEdit(head, QStringLiteral("AdvEdit_lxr"), {}, true);
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"), {}, true);
    Label_khqk = new QLabel(QStringLiteral("客户欠款："), head);
    AdvEdit_khqk = makeEdit(head, QStringLiteral("AdvEdit_khqk"), {}, true);
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    DateTimePicker_jhrq = makeDateEdit(head, QStringLiteral("DateTimePicker_jhrq"));
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(head, QStringLiteral("AdvComboBox_fkfs"));
    AdvEdit_dhje = documents::money::amountBox(head, "AdvEdit_dhje", documents::money::Entry::Shown);
    AdvEdit_yfje = documents::money::amountBox(head, "AdvEdit_yfje", documents::money::Entry::Typed);
    AdvEdit_bz = makeEdit(head, QStringLiteral("AdvEdit_bz"));
    forms::addRows(new QGridLayout(head), head,
                   {{{"客户名称：", AdvEdit_khmc}, {find, 2}, {"联系电话：", AdvEdit_lxdh}, {"联系人：", AdvEdit_lxr}},
                    {{"联系地址：", AdvEdit_lxdz}, forms::Cell::gap(2), {Label_khqk, 2}, {AdvEdit_khqk, 2}},
                    {{"仓库：", AdvComboBox_ck},
                     {"交货日期：", DateTimePicker_jhrq},
                     {"单据日期：", DateTimePicker_djrq},
                     {"经办人：", AdvComboBox_jbr}},
                    {{"付款方式：", AdvComboBox_fkfs},
                     {"订货金额：", AdvEdit_dhje},
                     {"预付订金：", AdvEdit_yfje},
                     {"备    注：", AdvEdit_bz}}});
    connect(find, &QPushButton::clicked, this, [this] {
        // The text already typed is passed to the picker; if nothing is picked, the present
        // customer stays.
        if (auto picked = pickCustomer(this, AdvEdit_khmc->text())) SelectKH(picked->text(QStringLiteral("C_ID")));
    });
    connect(AdvEdit_khmc, &QLineEdit::returnPressed, find, &QPushButton::click);
}

// The query page, shown in place of the entry's widgets.
void TF_S_DD::buildQueryPage(QVBoxLayout* outer)
{
    // The captions and object names bind by position. The result uses general member names:
    // received is here the box that shows sold orders, and post is the sell button.
    const documents::OrderQueryPage built = documents::buildOrderQueryPage(
        this, outer,
        {QStringLiteral("销售订单"),
         QStringLiteral("查询日期"),
         QStringLiteral("客户名称或电话："),
         QStringLiteral("显示已销售过订单"),
         QStringLiteral("订单出库"),
         "DateTimePicker1",
         "DateTimePicker2",
         "Edit1",
         "Button_Query",
         "CheckBox1",
         "Button_More",
         "Button_Export",
         "Button_PrintList",
         "Button_Exit",
         "Button_View",
         "Button_Change",
         "Button_DeleteOrder",
         "Button_Sell",
         "Label_id",
         nullptr},
        &CDS_Ddcx,
        {{"id", "单据号", 130, true, {}, FooterKind::Count},
         {"Date_Time", "单据日期", 120},
         {"C_Name", "客户名称", 150},
         {"W_Name", "出货仓库", 80},
         {"Personnel_Name", "经办人", 60},
         {"zsl", "商品总数", 60, true, {}, FooterKind::Sum},
         {"zje", "订货总额", 80, true, "0.00", FooterKind::Sum},
         {"yfje", "预付金额", 70, true, "0.00", FooterKind::Sum},
         {"SaveZT", "销售状态", 50, true, {}, FooterKind::None, {}, true},
         {"Temp_DateTime", "制单日期", 120},
         {"dj_bz", "备注", 120},
         {"JhRQ", "交货日期", 80, false}},
        &CDS_Ddcx_mx,
        {{"P_ID", "商品编码", 80, true, {}, FooterKind::Count},
         {"P_Name", "商品名称", 160},
         {"T_P_Unit", "单位", 40},
         {"ch", "序列号", 110},
         {"ys", "颜色", 50},
         {"dj", "单价", 90, true, "0.00"},
         {"sl", "订货数量", 60, true, {}, FooterKind::Sum},
         {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
         {"bz", "备注", 100}});
    attachQueryPage(built, QStringLiteral("销售订单"));
    DateTimePicker1 = built.from;
    DateTimePicker2 = built.to;
    Edit1 = built.text;
    Button_Query = built.query;
    CheckBox1 = built.received;
    Button_View = built.view;
    Button_Change = built.change;
    Button_DeleteOrder = built.remove;
    Button_Sell = built.post;
    Label_id = built.label;
}

void TF_S_DD::setUpLines()
{
    setLineColumns({{"P_ID", "商品编码", 80, true, {}, FooterKind::Count},
                    {"P_Name", "商品名称", 160},
                    {"ys", "颜色", 50},
                    {"ch", "序列号", 110},
                    {"P_Brand", "规格型号", 90},
                    {"T_P_Unit", "单位", 40},
                    {"dj", "单价", 90, true, "0.00"},
                    {"sl", "数量", 50, true, {}, FooterKind::Sum},
                    {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
                    {"bz", "备注", 100},
                    {"xg", "修改", 40},
                    {"sc", "删除", 40}});
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int row) {
        // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
        lines().setRecNo(row + 1);
        sales::changeLineInDialog(this, lines(), true);
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
        // The clicked row is made current first, because onF10 is not told which row is meant.
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        DocumentForm::onF10();
    });
    addCellButton(QStringLiteral("dj"), QStringLiteral("…"), [this](int row) {
        lines().setRecNo(row + 1);
        sales::chooseLinePrice(this, lines(), KhID);
    });
}

// From then on sellOrder accepts the dialog instead of opening a sale, leaving the chosen order as
// the current record of CDS_Ddcx.
void TF_S_DD::setImportMode() { setQueryOnly(); }

QString TF_S_DD::partnerName() const { return AdvEdit_khmc->text(); }

QWidget* TF_S_DD::partnerEdit() const { return AdvEdit_khmc; }

void TF_S_DD::SelectKH(const QString& customerId)
{
    const sales::Customer c = sales::loadCustomer(customerId);
    // KhID takes the code that was loaded, not the one asked for, so it agrees with the fields on
    // screen.
    KhID = c.id;
    sales::showCustomer({AdvEdit_khmc, nullptr, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk}, c,
                        AdvComboBox_jbr);
    lxdz = c.address;
    AdvEdit_lxdz->setText(c.address);
    // Without a match the price level falls back to 0; addLine passes it on to the goods picker.
    khmrsj = c.found ? c.priceLevel : 0;
}

void TF_S_DD::addLine()
{
    if (AdvComboBox_ck->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        serialBox()->clear();
        AdvComboBox_ck->setFocus();
        return;
    }
    sales::pickGoodsInStock(this, {AdvComboBox_ck->currentText(), AdvEdit_khmc->text(), KhID, khmrsj, 1, false},
                            [this](DataSet& row) {
                                // Only fields that the order lines also have are copied, matched
                                // by name. A picked row with P_ID, sl and a stock field unknown to
                                // the lines gives P_ID and sl; fields missing from the picked row
                                // are left out of v.
                                QHash<QString, Value> v;
                                for (const FieldDef& f : lines().fieldDefs())
                                    if (row.hasField(f.name)) v.insert(f.name, row.fieldByName(f.name).value());
                                appendLine(v);
                            });
}

void TF_S_DD::serialEntered(const QString& serial)
{
    DataSet found;
    if (!sales::findSerialInStock(AdvComboBox_ck, serialBox(), serial, &found)) return;
    QHash<QString, Value> v;
    // Takes the one current record of found, matched by field name as in addLine.
    for (const FieldDef& f : lines().fieldDefs())
        if (found.hasField(f.name)) v.insert(f.name, found.fieldByName(f.name).value());
    appendLine(v);
}

void TF_S_DD::changeLine()
{
    if (lines().isEmpty()) return;
    // With no row selected in the grid, the dataset's own current record is changed.
    if (grid()->currentRow() >= 0) lines().setRecNo(grid()->currentRow() + 1);
    sales::changeLineInDialog(this, lines(), true);
}

bool TF_S_DD::mayPost() const { return TestRight(rights::AddSaleOrder); }

int TF_S_DD::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    return s._Server->Save_Xsdd(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

TPrintck TF_S_DD::printRecord(const QString& number) const
{
    TPrintck r;
    fillEnteredRecord(r, number);
    r.khid = KhID;
    r.khmc = AdvEdit_khmc->text();
    // The label's text is joined to the amount because showCustomer is given Label_khqk as well,
    // so its wording may change with the customer.
    r.khqk = Label_khqk->text() + AdvEdit_khqk->text();
    return r;
}

void TF_S_DD::printPosted(const QString& number) { Print_Xsdd_Cx(printRecord(number), number, false); }

void TF_S_DD::printBeforeSaving()
{
    if (lines().isEmpty()) return;
    Print_Xsdd(printRecord(QString()), lines(), true);
}

void TF_S_DD::nextSheet()
{
    DocumentForm::nextSheet();
    resetHead();
    SelectKH(QString());
    // Comes after SelectKH, which hands AdvComboBox_jbr to showCustomer, so that the default
    // employee has the last word.
    selectDefaultEmployee(AdvComboBox_jbr);
}

// ---- the query page

QString TF_S_DD::querySql() const
{
    // The same list serves select and group by, because SQL Server wants every selected column
    // outside an aggregate to be grouped. A column added here reaches both places, but it must
    // hold one value per order, or the order splits into several rows.
    const QString head = QStringLiteral(
        "TempSheet.id, TempSheet.W_Name, TempSheet.Provide_id, C_Name, TempSheet.Date_Time, TempSheet.Personnel_Name,"
        " TempSheet.Settlement, TempSheet.U_Name, TempSheet.JhRQ, TempSheet.yfje, TempSheet.SaveZT, C_Linkman, C_Tel,"
        " C_Address, C_Money, TempSheet.dj_bz, TempSheet.Temp_DateTime");
    // Sums the lines into one row per order: Line_je of 20 and 5 with sl of 2 and 1 gives zje 25
    // and zsl 3. The dates are compared as yyyy-MM-dd text, which sorts in date order, and cutting
    // Date_Time to 10 characters keeps the whole last day in the range. The inner join leaves out
    // orders whose customer is not in CustomerBasic.
    QString sql = QStringLiteral("select ") + head
        + QStringLiteral(", sum(TempSheet.Line_je) as zje, sum(TempSheet.sl) as zsl from TempSheet"
                         " inner join CustomerBasic on TempSheet.Provide_id = CustomerBasic.C_id where TempSheet.zt=44"
                         " and left(TempSheet.Date_Time,10) between ")
        + sql::quote(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" and ")
        + sql::quote(DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")));
    if (!Edit1->text().isEmpty()) {
        const QString like = sql::quote(QLatin1Char('%') + Edit1->text() + QLatin1Char('%'));
        sql += QStringLiteral(
                   " and (TempSheet.Provide_id like %1 or CustomerBasic.C_Name like %1 or C_NameShort like %1"
                   " or C_Tel like %1)")
                   .arg(like);
    }
    // sellOrder treats SaveZT 1 as sold, so asking for 0 hides those orders unless the box is
    // ticked.
    if (!CheckBox1->isChecked()) sql += QStringLiteral(" and TempSheet.SaveZT=0");
    return sql + QStringLiteral(" group by ") + head;
}

QString TF_S_DD::orderLinesSql(const QString& number) const
{
    // zje is worked out from dj and sl here, while the order list sums the stored Line_je. Lines
    // whose goods are missing from PartBasic drop out through the join, and auto_id fixes the
    // order of the rest.
    return QStringLiteral(
               "select TempSheet.P_ID, P_Name, P_Type, T_P_Unit, P_Brand, T_P_Tm, dj, sl, dj*sl as zje,"
               " ch, ys, pz, TempSheet.bz from TempSheet inner join PartBasic on TempSheet.P_ID = PartBasic.P_ID"
               " where TempSheet.id=")
        + sql::quote(number) + QStringLiteral(" order by TempSheet.auto_id");
}

void TF_S_DD::viewOrder()
{
    if (!currentOrder()) return;
    TPrintck r;
    // The record is filled from the list's current row, not from the entry page, which may hold
    // another order.
    fillListedRecord(r, QStringLiteral("C_"));
    r.khid = listedText(QStringLiteral("Provide_id"));
    r.khmc = listedText(QStringLiteral("C_Name"));
    Print_Xsdd_Cx(r, r.djid, true);
}

bool TF_S_DD::takeOrderLines(const QString& number)
{
    DataSet source;
    // Read first, so that a failure returns false with the entry page untouched.
    if (!Select_SQL(sales::sourceLinesSql(number, false), source)) return false;
    // The customer comes from the list's current record, so number must belong to that record.
    SelectKH(CDS_Ddcx.fieldByName(QStringLiteral("Provide_id")).asString());
    lines().emptyDataSet();
    for (source.first(); !source.eof(); source.next()) {
        QHash<QString, Value> v;
        for (const FieldDef& f : lines().fieldDefs())
            if (source.hasField(f.name)) v.insert(f.name, source.fieldByName(f.name).value());
        appendLine(v);
    }
    return true;
}

void TF_S_DD::sellOrder()
{
    if (!TestRight(rights::AddSale) || !currentOrder()) return;
    // Tested before the queryOnly branch, so a sold order cannot be chosen in import mode either.
    if (CDS_Ddcx.fieldByName(QStringLiteral("SaveZT")).asInteger() == 1) {
        ui::messageBox(QStringLiteral("该订单已经销售，不能再销售了！"), ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    if (queryOnly()) {
        accept();
        return;
    }
    TF_S_XS sale(window());
    // Qt::Dialog makes the sale form a window of its own although it has a parent.
    sale.setWindowFlags(sale.windowFlags() | Qt::Dialog);
    sale.loadSource(CDS_Ddcx, true);
    sale.exec();
    // Runs whether the sale was posted or cancelled, so that the list shows the order's present
    // SaveZT.
    query();
}

}   // namespace qm
