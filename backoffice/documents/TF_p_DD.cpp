/*
 * Lets a user enter a purchase order for a supplier, and find, print, change or receive the orders
 * already posted. The constructor builds the header, the query page and the lines grid first and
 * only then loads choices, dates and the supplier, because those steps write into the widgets.
 * Goods enter the order from the picker in addLine or from a stored order in takeOrderLines, both
 * ending in appendLine. The supplier lives in GhsID and the header boxes, which SelectGhs fills
 * together and which printing and beforePost read back. Most handlers act on the current record of
 * lines() or CDS_Ddcx, so the right row has to be current before they run.
 */
#include "backoffice/documents/TF_p_DD.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/OrderPages.h"
#include "backoffice/documents/PurchaseQuery.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "core/docs/DocumentPackets.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

using documents::purchaseOrderLinesSql;
using documents::purchaseOrderSourceSql;
using documents::purchaseOrdersSql;
using documents::supplierSql;

namespace {

// Year-first text for the query's statement: 5 March 2024 becomes "2024-03-05". An invalid date
// gives an empty string.
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}   // namespace

TF_p_DD::TF_p_DD(QWidget* parent)
    : documents::OrderForm(QStringLiteral("F_p_DD"), QStringLiteral("采购订单"), docs::FormKind::PurchaseOrder,
                           docs::PacketLayout::PurchaseOrderLines,
                           {rights::PurchaseOrderQuery, rights::ChangeDeletePurchaseOrder,
                            QStringLiteral("该订单已经入库，不能再修改了！"), QStringLiteral(" and zt = 22")},
                           parent,
                           {.serialShown = false, .discountShown = false})   // no serials, no discount on an order
{
    // The cast is unchecked, so it relies on the base form having installed a QVBoxLayout as its
    // top layout before this body runs.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Taken before buildQueryPage adds to the same layout, so the list cannot pick up the query
    // page's widgets. Moving this call below that one would mix the two pages.
    m_entry = documents::entryWidgets(outer);

    buildHead();
    SpeedButton5 = makeButton(this, "SpeedButton5", QStringLiteral("打印单据"));
    SpeedButton17 = makeButton(this, "SpeedButton17", QStringLiteral("其它操作"));
    toolRow()->addWidget(SpeedButton17);
    toolRow()->addWidget(SpeedButton5);
    // Both buttons were created after m_entry was filled, so they have to be added to it by hand.
    // A further entry button made here needs the same.
    m_entry << SpeedButton17 << SpeedButton5;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("添加商品"), this, [this] { addLine(); })->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addAction(QStringLiteral("修改商品"), this, [this] { changeLine(); })
        ->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(QStringLiteral("删除商品"), this, [this] { onF10(); })->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("打印单据"), this, [this] { printBeforeSaving(); })
        ->setObjectName(QStringLiteral("N5"));
    PopupMenu1->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(grid()); })
        ->setObjectName(QStringLiteral("Excel1"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("保    存"), this, [this] { save(); })->setObjectName(QStringLiteral("N9"));
    SpeedButton17->setMenu(PopupMenu1);

    buildQueryPage(outer);
    setUpLines();

    AdvComboBox_ck->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    // The flags only satisfy the call's signature. They are not read here and are gone when the
    // constructor ends.
    QList<bool> flags;
    Load_Settlement(AdvComboBox_fkfs, flags, 0);
    rememberChoices({AdvComboBox_ck, AdvComboBox_jbr, AdvComboBox_fkfs});
    // Works on the same box as rememberChoices above, so the order of the two calls can decide
    // which employee ends up selected.
    selectDefaultEmployee(AdvComboBox_jbr);
    for (QDateEdit* d : {DateTimePicker_djrq, DateTimePicker_jhrq, DateTimePicker3, DateTimePicker4})
        d->setDate(QDate::currentDate());
    // Uses the same lookup as a chosen supplier, with an empty ID. If it finds no row, the
    // supplier boxes start blank.
    SelectGhs(QString());

    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        // A cancelled picker returns no value, and the supplier shown so far stays. On a choice
        // only the ID is taken from the picked row; SelectGhs reads the rest afresh.
        if (auto picked = pickSupplier(this, AdvEdit_ghsmc->text()))
            SelectGhs(picked->text(QStringLiteral("Provide_ID")));
    });
    // Enter in the name box acts as a click on the button, so the text typed there becomes the
    // picker's starting text.
    connect(AdvEdit_ghsmc, &QLineEdit::returnPressed, SpeedButton1, &QPushButton::click);
    followLinesTotal();
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { printBeforeSaving(); });
    showPage(0);
    resize(1000, 620);
}

void TF_p_DD::buildHead()
{
    QWidget* head = headPanel();
    AdvEdit_ghsmc = makeEdit(head, QStringLiteral("AdvEdit_ghsmc"));
    AdvEdit_ghsmc->setToolTip(QStringLiteral("可以输入供货商编号、名称或名称简拼查询"));
    SpeedButton1 = makeButton(head, "SpeedButton1", QStringLiteral("查找供货商"));
    AdvEdit_lxr = makeEdit(head, QStringLiteral("AdvEdit_lxr"), {}, true);
    AdvEdit_lxdh = makeEdit(head, QStringLiteral("AdvEdit_lxdh"), {}, true);
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"));
    Label_qk = new QLabel(QStringLiteral("我方欠款："), head);
    AdvEdit_qk = makeEdit(head, QStringLiteral("AdvEdit_qk"), {}, true);
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(head, QStringLiteral("AdvComboBox_fkfs"));
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    DateTimePicker_jhrq = makeDateEdit(head, QStringLiteral("DateTimePicker_jhrq"));
    // The order amount is a display box, while the deposit below it is typed by the user.
    AdvEdit_dhje = documents::money::amountBox(head, "AdvEdit_dhje", documents::money::Entry::Shown);
    AdvEdit_yddj = documents::money::amountBox(head, "AdvEdit_yddj", documents::money::Entry::Typed);
    AdvEdit_bz = makeEdit(head, QStringLiteral("AdvEdit_bz"));
    SpeedButton7 = documents::makeAddEmployeeButton(head, AdvComboBox_jbr);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton11 = documents::makeAddPaymentMethodButton(head, AdvComboBox_fkfs, nullptr,
                                                          documents::CreditSide::Purchase);
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    forms::addRows(
        new QGridLayout(head), head,
        {{{"供货商名称：", AdvEdit_ghsmc}, {SpeedButton1, 2}, {"联系人：", AdvEdit_lxr}, {"联系电话：", AdvEdit_lxdh}},
         {{"联系地址：", AdvEdit_lxdz}, forms::Cell::gap(2), {Label_qk, 2}, {AdvEdit_qk, 2}},
         {{"仓库：", AdvComboBox_ck},
          {"经办人：", documents::withButton(AdvComboBox_jbr, SpeedButton7)},
          {"付款方式：", documents::withButton(AdvComboBox_fkfs, SpeedButton11)},
          {"日期：", DateTimePicker_djrq}},
         {{"交货日期：", DateTimePicker_jhrq},
          {"订货金额：", AdvEdit_dhje},
          {"预付订金：", AdvEdit_yddj},
          {"备    注：", AdvEdit_bz}}});
}

// The query page, shown in place of the entry's widgets.
void TF_p_DD::buildQueryPage(QVBoxLayout* outer)
{
    // The captions and object names fill a structure by position, so a string put in the wrong
    // place may still compile and end up on another widget. The first column list belongs to
    // CDS_Ddcx and must match the fields of querySql; the second belongs to CDS_Ddcx_mx and must
    // match those of orderLinesSql.
    const documents::OrderQueryPage built = documents::buildOrderQueryPage(
        this, outer,
        {QStringLiteral("采购订单"),
         QStringLiteral("查询日期："),
         QStringLiteral("供货商名称或电话："),
         QStringLiteral("显示已入库订单"),
         QStringLiteral("订单入库"),
         "DateTimePicker3",
         "DateTimePicker4",
         "AdvEdit7",
         "BitBtn2",
         "CheckBox3",
         "SpeedButton9",
         "SpeedButton10",
         "SpeedButton12",
         "SpeedButton13",
         "SpeedButton8",
         "SpeedButton14",
         "SpeedButton15",
         "SpeedButton16",
         "Label5",
         "SpeedButton18",
         2},
        &CDS_Ddcx,
        {{"id", "单据号", 130, true, {}, FooterKind::Count},
         {"Date_Time", "单据日期", 120},
         {"Provide_Name", "供货商名称", 150},
         {"W_Name", "收货仓库", 80},
         {"Personnel_Name", "经办人", 60},
         {"zsl", "商品总数", 60, true, {}, FooterKind::Sum},
         {"zje", "订货总额", 80, true, "0.00", FooterKind::Sum},
         {"yfje", "预付金额", 70, true, "0.00", FooterKind::Sum},
         {"SaveZT", "入库状态", 50, true, {}, FooterKind::None, {}, true},
         {"Temp_DateTime", "制单日期", 120},
         {"dj_bz", "备注", 120},
         {"JhRQ", "交货日期", 80, false}},
        &CDS_Ddcx_mx,
        {{"P_ID", "商品编码", 80},
         {"P_Name", "商品名称", 160},
         {"T_P_Unit", "单位", 40},
         {"dj", "单价", 90, true, "0.00"},
         {"sl", "订货数量", 60, true, {}, FooterKind::Sum},
         {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
         {"bz", "备注", 100}});
    attachQueryPage(built, QStringLiteral("订单查询"));
    // The members point at the widgets just built. The constructor sets dates on two of them and
    // querySql reads them, so both depend on these assignments having been made.
    DateTimePicker3 = built.from;
    DateTimePicker4 = built.to;
    AdvEdit7 = built.text;
    BitBtn2 = built.query;
    CheckBox3 = built.received;
    SpeedButton8 = built.view;
    SpeedButton14 = built.change;
    SpeedButton15 = built.remove;
    SpeedButton16 = built.post;
    Label5 = built.label;
}

void TF_p_DD::setUpLines()
{
    setLineColumns({{"P_ID", "商品编码", 80, true, {}, FooterKind::Text, QStringLiteral("记录数："), false, true},
                    {"P_Name", "商品名称", 160, true, {}, FooterKind::Count, {}, false, true},
                    {"T_P_Unit", "单位", 40, true, {}, FooterKind::None, {}, false, true},
                    {"P_Brand", "规格型号", 90},
                    {"dj", "单价", 90, true, "0.00"},
                    {"sl", "数量", 50, true, {}, FooterKind::Sum},
                    {"zje", "总金额", 80, true, "0.00", FooterKind::Sum, {}, false, true},
                    {"bz", "备注", 100},
                    {"xg", "修改", 40, true, {}, FooterKind::None, {}, false, true},
                    {"sc", "删除", 40, true, {}, FooterKind::None, {}, false, true}});
    grid()->setEditable(true);
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int row) {
        // Grid rows count from 0 and records from 1, so a click on row 2 moves to record 3.
        // changeLine takes no row and edits whichever record is current.
        lines().setRecNo(row + 1);
        changeLine();
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
        // The deletion takes no row either, so the clicked row is made current first. The
        // qualified call below runs DocumentForm's own version even if a derived class overrides
        // it.
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        DocumentForm::onF10();
    });
    addCellButton(QStringLiteral("dj"), QStringLiteral("…"), [this](int row) { choosePrice(row); });
    // A price or quantity typed into the grid: the amount follows.
    connect(grid()->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const QString field = grid()->columns().value(from.column()).fieldName;
                // Only a change within the dj or sl column goes on. Writing the amount changes
                // zje, and a notice for that column or for a whole row ends here instead of
                // starting the calculation again.
                if (from.column() != to.column() || (field != QLatin1String("dj") && field != QLatin1String("sl")))
                    return;
                lines().setRecNo(from.row() + 1);
                lines().edit();
                docs::setLineAmount(lines(), false);
                lines().post();
            });
}

// In this mode receiveOrder closes the window with OK on the current order and does not open a
// receipt itself.
void TF_p_DD::setPickingMode() { setQueryOnly(); }

QString TF_p_DD::partnerName() const { return AdvEdit_ghsmc->text(); }

QWidget* TF_p_DD::partnerEdit() const { return AdvEdit_ghsmc; }

// A failed query leaves the supplier shown so far untouched, while a query that finds no row
// clears the ID and the boxes and shows a balance of 0.00.
void TF_p_DD::SelectGhs(const QString& supplierId)
{
    ui::BusyCursor busy;
    DataSet found;
    if (!Select_SQL(supplierSql(supplierId), found)) return;
    found.first();
    const bool any = !found.isEmpty();
    const double money = any ? found.fieldByName(QStringLiteral("Provide_Money")).asFloat() : 0;
    // The ID comes from the row found and not from the argument, so an unknown supplier ID leaves
    // GhsID empty.
    GhsID = any ? found.fieldByName(QStringLiteral("Provide_id")).asString() : QString();
    AdvEdit_ghsmc->setText(any ? found.fieldByName(QStringLiteral("Provide_Name")).asString() : QString());
    AdvEdit_lxr->setText(any ? found.fieldByName(QStringLiteral("Provide_Linkman")).asString() : QString());
    AdvEdit_lxdh->setText(any ? found.fieldByName(QStringLiteral("Provide_Tel")).asString() : QString());
    AdvEdit_lxdz->setText(any ? found.fieldByName(QStringLiteral("Provide_Address")).asString() : QString());
    // The sign moves into the caption and the box shows the absolute amount: -120.5 appears as
    // 我方预付： 120.50, and 120.5 as 我方欠款： 120.50. Zero counts as owed.
    Label_qk->setText(money < 0 ? QStringLiteral("我方预付：") : QStringLiteral("我方欠款："));
    AdvEdit_qk->setText(Currency::fromDouble(money < 0 ? -money : money).toFixed(2));
}

// Hands the current supplier to the goods picker and appends a line for each chosen row that has a
// product ID. Cancelling adds nothing. The amount zje is copied from the picker and not worked out
// again here.
void TF_p_DD::addLine()
{
    TF_SelectSP picker(this);
    picker.DW_ID = GhsID;
    picker.dw_name = AdvEdit_ghsmc->text();
    if (!AdvEdit_ghsmc->text().isEmpty())
        picker.setWindowTitle(picker.windowTitle() + QStringLiteral("(供货商：") + AdvEdit_ghsmc->text()
                              + QLatin1Char(')'));
    for (const char* title : {"颜色", "序列号", "基本配置"})
        picker.setChosenColumnVisible(QString::fromUtf8(title), false);
    picker.setTag(2);
    if (picker.exec() != QDialog::Accepted) return;
    DataSet& chosen = picker.CDS_Select;
    for (chosen.first(); !chosen.eof(); chosen.next()) {
        if (chosen.fieldByName(QStringLiteral("P_ID")).asString().isEmpty()) continue;
        QHash<QString, Value> v;
        for (const char* f : {"P_ID", "P_Name", "T_P_Unit", "dj", "sl", "zje", "bz", "P_Brand"})
            v.insert(QString::fromLatin1(f), chosen.fieldByName(QString::fromLatin1(f)).value());
        // Not read from the picker: every line gets this fixed value, as in takeOrderLines, so the
        // two places must stay in step.
        v.insert(QStringLiteral("dzl"), 1.0);
        appendLine(v);
    }
}

void TF_p_DD::choosePrice(int row)
{
    if (lines().isEmpty()) return;
    // The clicked row must be current before P_ID is read, because the prices offered are those of
    // that product.
    lines().setRecNo(row + 1);
    sales::chooseLinePrice(this, lines(),
                           pickers::purchasePrices(lines().fieldByName(QStringLiteral("P_ID")).asString()));
}

void TF_p_DD::changeLine()
{
    if (lines().isEmpty()) return;
    // Stops when the grid's current row lies outside the model. With no current row, -1, the
    // method carries on with the record lines() stands on.
    if (grid()->currentRow() >= 0 && !grid()->model()->hasIndex(grid()->currentRow(), 0)) return;
    LineEditInput in = LineEditInput::fromLine(lines());
    in.tag = 2;
    // The dialog starts from a copy of the line, so emptying these values and switching off serial
    // and discount does not alter the line itself. Only dj, sl and bz are written back below.
    in.function.clear();
    in.ch.clear();
    in.ys.clear();
    in.pz.clear();
    in.discountEnabled = false;
    in.serialEnabled = false;
    const std::optional<LineEditResult> r = editLine(this, in);
    if (!r) return;
    ui::BusyCursor busy;
    lines().edit();
    lines().setValue(QStringLiteral("dj"), r->dj);
    lines().setValue(QStringLiteral("sl"), r->sl);
    lines().setValue(QStringLiteral("bz"), r->bz);
    // Has to come after both price and quantity are set and before post, so that the amount is
    // stored together with the values it is derived from.
    docs::setLineAmount(lines(), false);
    lines().post();
}

// The supplier of the last complete order, kept on the workstation.
bool TF_p_DD::beforePost()
{
    IniFile ini = IniFile::sysSetup();
    // The section is the form's own name, which keeps this supplier apart from one another form
    // may store under the same key.
    ini.writeString(formName(), QStringLiteral("GHS"), GhsID);
    return true;
}

// The caller must supply at least two packets and a non-null number, since neither is checked. The
// server's result code is passed back unchanged.
int TF_p_DD::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    return s._Server->Save_cgdd(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

TPrintrk TF_p_DD::printRecord(const QString& number) const
{
    TPrintrk r;
    fillEnteredRecord(r, number);
    r.ghsid = GhsID;
    r.ghsmc = AdvEdit_ghsmc->text();
    // Caption and amount are joined because the box alone has lost the sign; the printed text
    // reads, for example, 我方预付：120.50.
    r.ghsqk = Label_qk->text() + AdvEdit_qk->text();
    return r;
}

void TF_p_DD::printPosted(const QString& number) { Print_Cgdd_Cx(printRecord(number), number, false); }

// Prints the lines on screen under an empty number, whereas printPosted prints by the number of
// the posted order.
void TF_p_DD::printBeforeSaving()
{
    if (lines().isEmpty()) return;
    Print_Cgdd(printRecord(QString()), lines(), true);
}

void TF_p_DD::nextSheet()
{
    DocumentForm::nextSheet();
    // The delivery date, supplier and employee are set after this general reset so that their
    // values are the ones that remain.
    resetHead();
    DateTimePicker_jhrq->setDate(QDate::currentDate());
    SelectGhs(QString());
    selectDefaultEmployee(AdvComboBox_jbr);
}

// ---- the query page

QString TF_p_DD::querySql() const
{
    // Both dates go over as plain days without a time, so how much of the last day counts is
    // decided in purchaseOrdersSql.
    return purchaseOrdersSql(dayText(DateTimePicker3->date()), dayText(DateTimePicker4->date()), AdvEdit7->text(),
                             CheckBox3->isChecked());
}

QString TF_p_DD::orderLinesSql(const QString& number) const { return purchaseOrderLinesSql(number); }

// Fills the print record from the current row of the query list, not from the entry page, so an
// order half entered there does not affect the printout.
void TF_p_DD::viewOrder()
{
    if (!currentOrder()) return;
    TPrintrk r;
    fillListedRecord(r, QStringLiteral("Provide_"));
    r.ghsid = listedText(QStringLiteral("Provide_id"));
    r.ghsmc = listedText(QStringLiteral("Provide_Name"));
    Print_Cgdd_Cx(r, r.djid, true);
}

// The lines are read by number but the supplier comes from the current row of CDS_Ddcx, so that
// row must be the same order. A failed query returns false before the entry page is changed.
bool TF_p_DD::takeOrderLines(const QString& number)
{
    DataSet source;
    if (!Select_SQL(purchaseOrderSourceSql(number), source)) return false;
    GhsID = CDS_Ddcx.fieldByName(QStringLiteral("Provide_id")).asString();
    SelectGhs(GhsID);
    // Emptied only once the source lines have been read, so a failed read does not cost the user
    // the lines already entered.
    lines().emptyDataSet();
    for (source.first(); !source.eof(); source.next()) {
        QHash<QString, Value> v;
        for (const char* f : {"P_ID", "P_Name", "T_P_Unit", "bz", "P_Brand"})
            v.insert(QString::fromLatin1(f), source.fieldByName(QString::fromLatin1(f)).value());
        // Price and quantity pass through Currency before zje is calculated, so the amount rests
        // on the same values the line keeps.
        for (const char* f : {"dj", "sl"})
            v.insert(QString::fromLatin1(f),
                     Currency::fromDouble(source.fieldByName(QString::fromLatin1(f)).asFloat()).toDouble());
        v.insert(QStringLiteral("zje"), docs::lineAmount(v.value(QStringLiteral("dj")), v.value(QStringLiteral("sl"))));
        v.insert(QStringLiteral("dzl"), 1.0);
        appendLine(v);
    }
    return true;
}

// Needs both rights and a current order, and refuses one whose SaveZT is 1, already received.
// Otherwise it returns the order to the caller in picking mode, or opens a purchase receipt loaded
// with it.
void TF_p_DD::receiveOrder()
{
    if (!TestRight(rights::ImportOrderIntoPurchase) || !TestRight(rights::AddPurchase) || !currentOrder()) return;
    if (CDS_Ddcx.fieldByName(QStringLiteral("SaveZT")).asInteger() == 1) {
        ui::messageBox(QStringLiteral("该订单已经入库，不能再入库了！"), ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    if (queryOnly()) {
        accept();
        return;
    }
    // The receipt is created by its registered name, so its class is not needed here. The
    // unique_ptr frees it on every way out.
    std::unique_ptr<FormBase> receipt(createForm(QStringLiteral("TF_P_Purchase")));
    if (!receipt) {
        tellFormMissing(QStringLiteral("TF_P_Purchase"));
        return;
    }
    {
        // The inner block ends the busy cursor before exec shows the dialog. loadOrder is found by
        // name at run time, so it must stay invokable with exactly this argument type; a mismatch
        // compiles but makes invokeMethod return false, and the receipt never opens.
        ui::BusyCursor busy;
        if (!QMetaObject::invokeMethod(receipt.get(), "loadOrder", Q_ARG(const qm::DataSet*, &CDS_Ddcx))) return;
    }
    receipt->setWindowFlags(receipt->windowFlags() | Qt::Dialog);
    // The list is read again only after an OK, as the order may then have a new receipt status. A
    // cancelled receipt leaves the list as it is.
    if (receipt->exec() == QDialog::Accepted) query();
}

}   // namespace qm
