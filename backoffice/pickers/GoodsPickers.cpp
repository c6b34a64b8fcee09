/*
 * Builds three goods-picking windows, for purchases, stock documents and sales, on the shared
 * GoodsPicker base. Each constructor describes the list and chosen-line columns and passes them to
 * build(); statement() then turns the search text, categories, partner and warehouse of the moment
 * into the SQL of a page. chooseGoods() carries a goods row through a line dialog: presets and
 * serial units go in, and the confirmed result is appended to CDS_Select, the chosen lines. tag()
 * picks the variant of the dialog, so it has to be set, like the partner and warehouse, before
 * goods are chosen.
 */
#include "backoffice/pickers/GoodsPickers.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/docs/Amounts.h"
#include "core/docs/SerialNumbers.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace qm {

using namespace goodspickers;

namespace {

// These two must stay equal to the titles of the dj and dzl columns in the chosenColumns lists
// below. chosenColumnReadOnly() is asked with them, so a retitled column would no longer be
// matched and the dialogs would lose the lock that goes with it.
const QString kPrice = QStringLiteral("单价");
const QString kDiscount = QStringLiteral("折扣率");

// The title is read as UTF-8 because the callers pass Chinese literals; field and format go
// through Latin-1 and must stay plain ASCII.
GridColumn col(const char* field, const char* title, int width, const char* format = "")
{
    return {.fieldName = QString::fromLatin1(field),
            .title = QString::fromUtf8(title),
            .width = width,
            .displayFormat = QString::fromLatin1(format)};
}
// Takes the column by value and returns the changed copy, as locked() does, so the two can be
// nested around col() in either order.
GridColumn sum(GridColumn c)
{
    c.footer = FooterKind::Sum;
    return c;
}
GridColumn locked(GridColumn c)
{
    c.readOnly = true;
    return c;
}
// The first two columns of every goods list: code with "记录数：", name with the count.
QList<GridColumn> goodsHead()
{
    GridColumn code = col("P_ID", "商品编码", 90);
    code.footer = FooterKind::Text;
    code.footerText = QStringLiteral("记录数：");
    GridColumn name = col("P_Name", "商品名称", 200);
    name.footer = FooterKind::Count;
    // The constructors rely on there being three columns here: they address later columns by
    // position, so a fourth would shift their index 6.
    return {code, name, col("P_Unit", "单位", 45)};
}

// Ordered by button: find, choose, add, exit, save. The pickers without an add button pick entries
// by index and leave the third blank, so the order matters.
const QStringList kTopHints{QStringLiteral("快捷键是：F3"), QStringLiteral("快捷键是：F8"),
                            QStringLiteral("快捷键是：F9"), QStringLiteral("快捷键是：Esc"),
                            QStringLiteral("快捷键是：F5")};
const QString kShortSearchHint = QStringLiteral("可以输入商品编码、名称、拼音简码查询。快捷键是：F2");
const QString kShortStatus = QStringLiteral("  F2-输入商品编码 F3-查询 F8-选中 F5-保存 Esc-退出");

// Fills only what the stock and sales dialogs share. Price, discount, hints and serial units stay
// at their defaults until the calling chooseGoods() sets them.
OutgoingLineInput outgoingFor(const DataSet& goods)
{
    OutgoingLineInput in;
    in.goodsCode = goods.value(QStringLiteral("P_ID")).toString();
    in.goodsName = goods.value(QStringLiteral("P_Name")).toString();
    in.configuration = goods.value(QStringLiteral("P_pz")).toString();
    return in;
}

}   // namespace

// ---------------------------------------------------------------- TF_SelectSP

TF_SelectSP::TF_SelectSP(QWidget* parent)
    : GoodsPicker(QStringLiteral("F_SelectSP"), parent), CDS_Spxx_Ghs(m_partnerGoods), TabSheet6(TabSheet2)
{
    QList<GridColumn> goods = goodsHead();
    goods << col("P_pz", "基本配置", 150) << col("P_Brand", "型号", 100) << col("cx", "商品类型", 80)
          << col("kcsl", "库存数量", 70, "0.##") << col("P_PurchasePrice1", "计划进价1", 75, "0.00")
          << col("P_PurchasePrice2", "计划进价2", 75, "0.00") << col("P_PurchasePrice3", "计划进价3", 75, "0.00")
          << col("Lately_PurchasePrice", "最近进价", 75, "0.00") << col("P_Address", "产地", 80)
          << col("P_StockUp", "库存上限", 70) << col("P_StockDown", "库存下限", 70) << col("P_BZ", "备注", 120);
    QList<GridColumn> supplier = goods;
    // Index 6 is kcsl: three head columns, then P_pz, P_Brand and cx at 3 to 5. The supplier page
    // thus shows the date of the last delivery where the first page shows stock. Inserting a
    // column earlier in the list means changing this index.
    supplier[6] = col("rq", "最后供货日期", 130);
    Layout l = listLayout(QStringLiteral("可以输入商品编码、名称、条码、拼音简码查询。快捷键是：F2"),
                          QStringLiteral("  F2-输入商品编码 F3-查询 F8-选中 F9-新增 F5-保存 Esc-退出"),
                          QStringLiteral("该供货商供过货的商品"), QStringLiteral("TabSheet6"), goods, supplier);
    // Code, name, colour, serial number, unit and configuration come from the goods row or the
    // line dialog and are locked. The operator may change price, quantity and remark; zje is
    // locked because it is worked out from dj and sl, e.g. 12.50 x 4 = 50.00.
    l.chosenColumns = {locked(col("P_ID", "商品编号", 90)),
                       locked(col("P_Name", "商品名称", 180)),
                       locked(col("ys", "颜色", 50)),
                       locked(col("ch", "序列号", 120)),
                       locked(col("T_P_Unit", "单位", 45)),
                       locked(col("pz", "基本配置", 150)),
                       col("dj", "单价", 80, "0.00"),
                       sum(col("sl", "数量", 60, "0.##")),
                       locked(sum(col("zje", "总金额", 90, "0.00"))),
                       col("bz", "备注", 150)};
    l.hints = kTopHints;
    l.addButton = true;
    build(l);

    // shownGrid() is evaluated when the item is clicked, so the column setup applies to the page
    // then in front.
    addMenuItem(PopupMenu1, QStringLiteral("设置显示列"), [this] { SeTtitle(shownGrid()); });
    PopupMenu1->addSeparator();
    addMenuItem(PopupMenu1, QStringLiteral("选    中"), [this] { SpeedButton1Click(); });
    addMenuItem(PopupMenu1, QStringLiteral("新    增"), [this] { addGoods(); });
    addMenuItem(PopupMenu1, QStringLiteral("保    存"), [this] { SpeedButton7Click(); });
    addMenuItem(PopupMenu1, QStringLiteral("退    出"), [this] { N1Click(); });
    // Found by position: PopupMenu2 must already hold its actions here, with the column setup
    // first.
    PopupMenu2->actions().constFirst()->setVisible(false);   // the chosen lines keep their columns

    // The first page needs no partner or warehouse, so it can be listed before the caller has set
    // either.
    SpeedButton6Click();
}

QString TF_SelectSP::statement(int page) const
{
    // Page 1 is the partner's page; any other number gets the full goods list.
    if (page == 1) return supplierGoodsSql(DW_ID, AdvEdit1->text(), SelectID, SupplierSearch::WithType);
    return purchaseGoodsSql(AdvEdit1->text(), SelectID);
}

void TF_SelectSP::chooseGoods(DataSet& goods)
{
    IncomingLineInput in;
    in.tag = tag();
    in.goodsCode = goods.value(QStringLiteral("P_ID")).toString();
    in.goodsName = goods.value(QStringLiteral("P_Name")).toString();
    in.configuration = goods.value(QStringLiteral("P_pz")).toString();
    // Given twice: once as the configuration of the goods and once as the preset for the line.
    in.configurationPreset = in.configuration;
    in.price = goods.value(QStringLiteral("Lately_PurchasePrice")).toCurrency();
    in.quantity = 1;
    if (tag() == 1) {
        in.priceLabel = QStringLiteral("报溢价：");
        in.serialPriceTitle = QStringLiteral("报溢价");
    }
    in.otherPrices = purchaseMenu(goods, true);
    // A document that locks the price column also locks the price in the dialog, so the lock can't
    // be bypassed while adding a line.
    in.priceEnabled = !chosenColumnReadOnly(kPrice);
    // Tag 2 works without serial numbers: the switch is off and hidden, and the receipts are not
    // looked up. For other tags the switch starts on only if serial receipts of this goods were
    // found.
    if (tag() == 2) {
        in.serialSwitch = false;
        in.serialSwitchVisible = false;
    } else {
        // A failed look-up is no answer: serial goods must not slip in as plain lines.
        const SerialReceipts known = pd_CHjh(in.goodsCode);
        if (known == SerialReceipts::QueryFailed) return;
        in.serialSwitch = known == SerialReceipts::Found;
    }
    // Copied before the dialog opens, so the appended line describes the goods it was opened for
    // even if the current row moves meanwhile.
    const GoodsLine line = GoodsLine::of(goods);
    const std::optional<IncomingLineResult> r = enterIncomingLine(this, in);
    // No result means the dialog was left without confirming; the chosen lines stay untouched.
    if (!r) return;
    ui::BusyCursor busy;
    IncomingLineResult result = *r;
    // Forces the single-row branch of appendIncoming() for tag 2, whatever the dialog returned, so
    // one line at the entered price and quantity is added.
    if (tag() == 2) result.serial = false;
    appendIncoming(CDS_Select, line, result);
}

std::optional<std::vector<pickers::PriceRow>> TF_SelectSP::chosenPrices(const QString& goodsCode) const
{
    return pickers::purchasePrices(goodsCode);
}

void TF_SelectSP::addGoods()
{
    // The right is checked first, so an operator without it never gets an editor created.
    if (!TestRight(rights::AddGoods)) return;
    const QString editor = QStringLiteral("TF_PartBasic");
    FormBase* form = createForm(editor);
    if (!form) {
        tellFormMissing(editor);
        return;
    }
    // Tag and category tree are handed over before exec(), since the call returns only once the
    // editor is closed.
    form->setProperty("Tag", 1);
    // The tree is found by object name; an editor without a QTreeWidget called TreeView is opened
    // without the copy.
    if (auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("TreeView"))) CopyTree(RzTreeView1, tree);
    // The result is kept because the form is deleted before it is tested. This method owns the
    // form and must free it on both outcomes.
    const int result = form->exec();
    delete form;
    // Lists again only after a confirmed entry, so new goods can appear; a cancelled editor leaves
    // the list as it was.
    if (result == QDialog::Accepted) SpeedButton6Click();
}

bool TF_SelectSP::onF9()
{
    // True is returned whatever comes of it, also when the right is missing or the editor is
    // cancelled.
    addGoods();
    return true;
}

// ---------------------------------------------------------------- TF_SelectSP1

TF_SelectSP1::TF_SelectSP1(QWidget* parent)
    : GoodsPicker(QStringLiteral("F_SelectSP1"), parent), CDS_Spxx_Ghs(m_partnerGoods), TabSheet5(TabSheet2)
{
    QList<GridColumn> goods = goodsHead();
    goods << col("P_PZ", "基本配置", 150) << col("P_Brand", "规格型号", 100) << col("cx", "商品类型", 80)
          << col("P_PurchasePrice1", "计划进价1", 75, "0.00") << col("P_PurchasePrice2", "计划进价2", 75, "0.00")
          << col("P_PurchasePrice3", "计划进价3", 75, "0.00");
    // Copied before Part_SL is appended below, so the supplier page has no stock column.
    QList<GridColumn> supplier = goods;
    // Position 6 is the first purchase price here, so the date goes in between cx and the prices
    // and nothing is replaced.
    supplier.insert(6, col("rq", "最后进货日期", 130));
    goods << col("Part_SL", "库存数量", 70, "0.##");
    Layout l = listLayout(kShortSearchHint, kShortStatus, QStringLiteral("该供货商供过货的商品"),
                          QStringLiteral("TabSheet5"), goods, supplier);
    l.chosenColumns = {locked(col("P_ID", "商品编号", 90)),
                       locked(col("P_Name", "商品名称", 180)),
                       locked(col("T_P_Unit", "单位", 45)),
                       locked(col("ch", "序列号", 120)),
                       locked(col("ys", "颜色", 50)),
                       locked(col("pz", "基本配置", 150)),
                       col("dj", "单价", 80, "0.00"),
                       sum(col("sl", "数量", 60, "0.##")),
                       locked(sum(col("zje", "总金额", 90, "0.00"))),
                       col("bz", "备注", 150)};
    // The third hint is blank because this layout doesn't ask for an add button.
    l.hints = {kTopHints[0], QStringLiteral("快捷键F8"), QString(), QStringLiteral("快捷键Esc"),
               QStringLiteral("快捷键F5")};
    l.hideZeroBox = true;
    build(l);
    setPartnerPageVisible(false);

    addMenuItem(PopupMenu1, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh1); });
    PopupMenu1->addSeparator();
    addMenuItem(PopupMenu1, QStringLiteral("选    中"), [this] { SpeedButton1Click(); });
    addMenuItem(PopupMenu1, QStringLiteral("新    增"), [this] { SpeedButton7Click(); });
    addMenuItem(PopupMenu1, QStringLiteral("退    出"), [this] { SpeedButton3Click(); });
}

QString TF_SelectSP1::statement(int page) const
{
    if (page == 1) return supplierGoodsSql(dw_id, AdvEdit1->text(), SelectID, SupplierSearch::AsFirstPage);
    // The warehouse and the zero-stock box are read on each call, so a change to either takes
    // effect with the next listing.
    return stockGoodsSql(kcmc, CheckBox1->isChecked(), AdvEdit1->text(), SelectID);
}

void TF_SelectSP1::showEvent(QShowEvent* event)
{
    GoodsPicker::showEvent(event);
    // Listing waits for the window to be shown because the statement needs the warehouse, which
    // the constructor doesn't have. Spontaneous events come from the window system, e.g. on
    // restoring a minimised window, and must not run the query again.
    if (!event->spontaneous()) SpeedButton6Click();
}

void TF_SelectSP1::chooseGoods(DataSet& goods)
{
    const int mode = tag();
    OutgoingLineInput in = outgoingFor(goods);
    in.price = stockPreset(mode, goods, pub().Setup_Kcdb_Cbj);
    in.otherPrices = purchaseMenu(goods, false);
    in.otherPricesVisible = mode == ReturnMode;
    // These are the modes that load serial units, where the quantity follows from the ticked
    // units. The lock is lifted further down if no units turn up: with three units in stock it
    // holds, with none the quantity is typed.
    in.quantityReadOnly = mode == ReturnMode || mode == LossMode || mode == TransferMode;
    switch (mode) {
    case ReturnMode:
        in.hint = QStringLiteral("在下面表格中选择要退货的序列号");
        break;
    case LossMode:
        in.hint = QStringLiteral("在下面表格中选择要报损的序列号");
        break;
    case OverageMode:
        in.priceLabel = QStringLiteral("报溢单价：");
        break;
    case TransferMode:
        in.hint = QStringLiteral("在下面表格中选择要调拨的序列号");
        in.priceEnabled = false;
        in.discountEnabled = false;
        in.serialPriceVisible = false;
        break;
    case StocktakeMode:
        in.priceLabel = QStringLiteral("盘点单价：");
        break;
    default:
        break;
    }
    // May only take the permission away. Without the test, a writable price column would reopen
    // the price that transfer mode has just closed.
    if (in.priceEnabled) in.priceEnabled = !chosenColumnReadOnly(kPrice);
    if (stockModeLoadsSerials(mode)) {
        DataSet found;
        // A failed query ends the choice before the dialog opens; otherwise it would look like
        // goods without units and the quantity could be typed freely.
        if (!Select_SQL(stockSerialsSql(in.goodsCode, kcmc), found)) return;
        in.serials = serialList(found, stockSerialPrice(mode, goods), false);
    }
    // Without units to tick the quantity is typed.
    if (in.serials.empty()) in.quantityReadOnly = false;
    const GoodsLine line = GoodsLine::of(goods);
    const std::optional<OutgoingLineResult> r = enterOutgoingLine(this, in);
    if (!r) return;
    ui::BusyCursor busy;
    // With ownPrice false each ticked unit gets the dialog's price, and Plain leaves the discount
    // out: two units ticked at 30 become two rows of 30 each.
    appendOutgoing(CDS_Select, line, *r, false, Amount::Plain);
}

std::optional<std::vector<pickers::PriceRow>> TF_SelectSP1::chosenPrices(const QString& goodsCode) const
{
    return pickers::purchasePrices(goodsCode);
}

// ---------------------------------------------------------------- TF_SelectSPck

TF_SelectSPck::TF_SelectSPck(QWidget* parent)
    : GoodsPicker(QStringLiteral("F_SelectSPck"), parent), CDS_Spxx_kh(m_partnerGoods)
{
    QList<GridColumn> head = goodsHead();
    head << col("cx", "商品类型", 80) << col("p_pz", "基本配置", 150) << col("P_Brand", "规格型号", 100);
    const QList<GridColumn> prices{
        col("P_TradePrice1", "批发价格1", 75, "0.00"), col("P_TradePrice2", "批发价格2", 75, "0.00"),
        col("P_TradePrice3", "批发价格3", 75, "0.00"), col("P_RetailPrice", "零售价", 75, "0.00")};
    QList<GridColumn> goods = head + prices;
    goods << col("Part_SL", "库存数量", 70, "0.##");
    // Date and quantity sold are placed between the head and the prices, while the first page ends
    // with stock instead. Both start from the same head and share one price list, so a change
    // there reaches both pages.
    QList<GridColumn> customer = head;
    customer << col("rq", "最后销售时间", 130) << sum(col("xssl", "销售数量", 70, "0.##"));
    customer += prices;
    Layout l = listLayout(kShortSearchHint, kShortStatus, QStringLiteral("该客户销售过的商品"),
                          QStringLiteral("TabSheet2"), goods, customer);
    // Unlike the other two pickers, colour and configuration can be edited and there is a discount
    // column. It enters the amount: 100 x 2 x 0.9 gives a zje of 180.
    l.chosenColumns = {locked(col("P_ID", "商品编号", 90)),
                       locked(col("P_Name", "商品名称", 170)),
                       locked(col("T_P_Unit", "单位", 45)),
                       locked(col("ch", "序列号", 120)),
                       col("ys", "颜色", 50),
                       col("pz", "基本配置", 120),
                       col("dj", "单价", 80, "0.00"),
                       sum(col("sl", "数量", 60, "0.##")),
                       col("dzl", "折扣率", 60, "0.####"),
                       locked(sum(col("zje", "总金额", 90, "0.00"))),
                       col("bz", "备注", 120)};
    l.hints = {kTopHints[0], kTopHints[1], QString(), kTopHints[3], kTopHints[4]};
    l.hideZeroBox = true;
    build(l);

    // The list's menu offers what the bar offers; there is no adding of goods here.
    addMenuItem(PopupMenu1, QStringLiteral("设置显示列"), [this] { SeTtitle(shownGrid()); });
    PopupMenu1->addSeparator();
    addMenuItem(PopupMenu1, QStringLiteral("选    中"), [this] { SpeedButton1Click(); });
    addMenuItem(PopupMenu1, QStringLiteral("退    出"), [this] { SpeedButton3Click(); });
}

QString TF_SelectSPck::statement(int page) const
{
    if (page == 1) return customerGoodsSql(dw_id, AdvEdit1->text(), SelectID);
    return salesGoodsSql(kcmc, CheckBox1->isChecked(), AdvEdit1->text(), SelectID);
}

void TF_SelectSPck::chooseGoods(DataSet& goods)
{
    OutgoingLineInput in = outgoingFor(goods);
    // Lending takes no part in pricing: price zero, discount 1, both fields closed, and the
    // customer's latest price is not looked up. Serial units are still loaded below.
    if (tag() == 4) {
        in.price = Currency();
        in.discount = 1;
        in.priceEnabled = false;
        in.discountEnabled = false;
        in.otherPricesVisible = false;
        in.serialPriceVisible = false;
        in.hint = QStringLiteral("在下面表格中选择要借出的序列号");
    } else {
        // Looked up once and used twice: as the preset when the price level is 4, and as an entry
        // for the menu of other prices.
        const Currency latest = Get_khxsje(dw_id, in.goodsCode, 1);
        in.price = salesPreset(khmrsj, goods, latest);
        in.discount = xszk;
        // An empty warehouse stands for a return from the customer here, and the serial query
        // below follows the same test. The two must agree, or the hint would describe the wrong
        // units.
        in.hint = kcmc.isEmpty() ? QStringLiteral("在下面表格中选择要退回的序列号")
                                 : QStringLiteral("在下面表格中选择要销售的序列号");
        in.otherPrices = salesMenu(goods, latest);
        in.priceEnabled = !chosenColumnReadOnly(kPrice);
        in.discountEnabled = !chosenColumnReadOnly(kDiscount);
    }
    DataSet found;
    // Returns choose among units already sold, other documents among units in stock in the
    // warehouse. If the query fails, no dialog opens and no line is added.
    if (!Select_SQL(kcmc.isEmpty() ? soldSerialsSql(in.goodsCode) : stockSerialsSql(in.goodsCode, kcmc), found)) return;
    // Units in stock carry no price of their own; units sold carry the price they were sold at.
    in.serials = serialList(found, Currency(), kcmc.isEmpty());
    const GoodsLine line = GoodsLine::of(goods);
    const std::optional<OutgoingLineResult> r = enterOutgoingLine(this, in);
    if (!r) return;
    ui::BusyCursor busy;
    // With ownPrice true each unit keeps the price in its own row and takes the dialog's discount:
    // a returned unit at 80 with 0.95 comes to 76.
    appendOutgoing(CDS_Select, line, *r, true, Amount::Discounted);
}

std::optional<std::vector<pickers::PriceRow>> TF_SelectSPck::chosenPrices(const QString& goodsCode) const
{
    // Sales prices depend on the customer too, so dw_id must be set before the prices of a chosen
    // line are asked for.
    return pickers::salesPrices(goodsCode, dw_id);
}

}   // namespace qm
