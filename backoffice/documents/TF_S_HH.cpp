/*
 * Runs the exchange sheet: goods come back into one warehouse, others leave from a second, and one
 * difference is settled. Lines come from the goods picker or a serial and pass through Update_CDS
 * into one of two lists. A changed list leads to totalsChanged, which gives both totals to the
 * amounts() model, and showAmounts copies the results into the boxes. Line commands act on the tab
 * in front, so code meaning a particular list switches tabs first. For saving, saveChecks and
 * beforePost guard the sheet, packets packs the header with both lists, and callPost sends them.
 */
#include "backoffice/documents/TF_S_HH.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/SaleParts.h"
#include "core/docs/SerialNumbers.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"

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

namespace {

// Both lists alike; price and discount editable only with the exchange's price right.
QList<GridColumn> lineColumns(bool prices)
{
    // The footer label stands under P_ID and the count under P_Name, so the two cells read as one
    // text. The last flag closes a column to typing: it is fixed for goods, serial, unit and
    // amount, and follows the price right for dj and dzl. The names dj, xg and sc are also the
    // ones wireLines hangs its cell buttons on.
    return {{"P_ID", "商品编码", 80, true, {}, FooterKind::Text, "记录数：", false, true},
            {"P_Name", "商品名称", 160, true, {}, FooterKind::Count, {}, false, true},
            {"ys", "颜色", 50},
            {"ch", "序列号", 110, true, {}, FooterKind::None, {}, false, true},
            {"T_P_Unit", "单位", 40, true, {}, FooterKind::None, {}, false, true},
            {"dj", "单价", 90, true, "0.00", FooterKind::None, {}, false, !prices},
            {"sl", "数量", 50, true, {}, FooterKind::Sum},
            {"dzl", "折扣率", 50, true, "0.000", FooterKind::None, {}, false, !prices},
            {"zje", "总金额", 80, true, "0.00", FooterKind::Sum, {}, false, true},
            {"bz", "备注", 100},
            {"xg", "修改", 40},
            {"sc", "删除", 40}};
}

}   // namespace

// CDS_XS is a second name for the form's own line list, not a copy, so a change through either
// name is seen by both.
TF_S_HH::TF_S_HH(QWidget* parent)
    : documents::DocumentForm(QStringLiteral("F_S_HH"), QStringLiteral("销售换货"), docs::FormKind::Exchange,
                              docs::PacketLayout::ExchangeLines, parent,
                              {.serialCaption = QStringLiteral("序列号(F3)："),
                               .serialName = QStringLiteral("AdvEdit_ch_s"),
                               .serialHint = QStringLiteral("可以快速使用条码输入"),
                               .discountShown = false}),
      CDS_XS(lines())
{
    // The fields have to exist before buildPages ties the grid to this list and before the first
    // total is taken from it.
    docs::createLines(CDS_XSTH, docs::PacketLayout::ExchangeLines);
    QWidget* head = headPanel();
    m_customerRow = sales::makeCustomerRow(head, QStringLiteral("查找"), [this](const QString& id) { SelectKH(id); });
    m_customerRow.into(AdvEdit_khmc, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk);
    AdvEdit_khmc->setToolTip(QStringLiteral("可以输入客户编号、名称或名称简拼查询"));
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    const sales::SaleTerms terms = sales::makeSaleTerms(head, AdvComboBox_jbr, AdvComboBox_fkfs, CheckBox_hk,
                                                        DateTimePicker_hkrq, &Settlement_qk);
    forms::addRows(new QGridLayout(head), head,
                   {m_customerRow.cells(),
                    {{"单据日期：", DateTimePicker_djrq},
                     forms::Cell::gap(),
                     {"经办人：", terms.employee},
                     {"付款方式：", terms.payment},
                     {CheckBox_hk},
                     {DateTimePicker_hkrq}}});
    buildPages();

    // Both stay local because nothing reads them later: they are disabled below, and headerValues
    // sends yfk as a zero amount.
    QCheckBox* prepaid = nullptr;
    NumericEdit* prepaidBox = nullptr;
    using namespace documents::money;
    addMoneyPanel({{amount("退回总额：", AdvEdit_thje, "AdvEdit_thje", Entry::Shown),
                    amount("换出总额：", AdvEdit_hcje, "AdvEdit_hcje", Entry::Shown), label(Label_ssje, "实收金额："),
                    amount({}, AdvEdit_ssje, "AdvEdit_ssje", Entry::Typed),
                    amount("优惠金额：", AdvEdit_yhje, "AdvEdit_yhje", Entry::Typed),
                    amount("欠款金额：", AdvEdit_qkje, "AdvEdit_qkje", Entry::Shown)},
                   {check(prepaid, "CheckBox_yfk", "扣除预付款："), amount({}, prepaidBox, "AdvEdit_yfk", Entry::Shown),
                    text("备注：", AdvEdit_bz, "AdvEdit_bz", 7)}});
    prepaid->setEnabled(false);
    prepaidBox->setEnabled(false);
    auto* print = makeButton(this, "Button_Print", QStringLiteral("打印"), QString());
    saveRow()->insertWidget(2, print);

    setAmounts(documents::DocumentAmounts::Mode::Exchange);
    for (QComboBox* w : {AdvComboBox_ck_t, AdvComboBox_ck_s}) w->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    documents::loadPaymentMethods(AdvComboBox_fkfs, Settlement_qk, documents::CreditSide::Sale);
    rememberChoices({AdvComboBox_ck_t, AdvComboBox_ck_s, AdvComboBox_fkfs});
    rememberEmployee(AdvComboBox_jbr);
    SelectKH(QString());
    // Filling the payment box above happens before its signal is connected, so the model is told
    // the starting method by hand here.
    amounts()->paymentMethodChosen(creditMethod());
    DateTimePicker_djrq->setEnabled(HasRight(rights::ChangeSaleDate));

    connect(AdvComboBox_fkfs, &QComboBox::currentIndexChanged, this, [this] {
        amounts()->paymentMethodChosen(creditMethod());
        // Must be set before totalsChanged. A new payment method leaves both totals equal, and
        // without the mark totalsChanged would take the early way out and not settle again.
        m_methodChanged = true;
        totalsChanged();
    });
    followTypedAmounts(AdvEdit_ssje, AdvEdit_yhje, [this] { showAmounts(); });
    connect(this, &DocumentForm::linesChanged, this, [this] { totalsChanged(); });
    // A record change reported while a line is still being appended or edited is passed over, so
    // the totals aren't taken between the append and the post of Update_CDS. Other kinds of change
    // are counted at once.
    CDS_XSTH.addListener([this](DataSet::Change c) {
        if (c != DataSet::Change::Record || CDS_XSTH.state() == DataSet::State::Browse) totalsChanged();
    });
    connect(AdvEdit_ch_t, &QLineEdit::returnPressed, this, [this] {
        const QString serial = AdvEdit_ch_t->text().trimmed();
        if (AdvComboBox_ck_t->currentText().isEmpty()) {
            ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
            AdvEdit_ch_t->clear();
            AdvComboBox_ck_t->setFocus();
            return;
        }
        if (!serial.isEmpty()) backSerialEntered(AdvEdit_ch_t->text());
    });
    connect(print, &QPushButton::clicked, this, [this] { printBeforeSaving(); });
    setEnterChain({AdvEdit_ssje, AdvEdit_yhje, AdvComboBox_jbr});
    // m_totals is still empty here, so this first call settles the amounts even though both lists
    // are empty.
    totalsChanged();
}

// Two tabs: the taken-back list of its own, then the form's line tools and grid; each grid's
// cell buttons and menu act on its own list.
void TF_S_HH::buildPages()
{
    // The order of the two addTab calls is a rule for the whole class: index 0 is the taken-back
    // page and index 1 the given-out page, and backShown, wireLines and the key handling count on
    // it.
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    auto* backPage = new QWidget;
    auto* outPage = new QWidget;
    RzPageControl1->addTab(backPage, QStringLiteral("选择要退回的商品"));
    RzPageControl1->addTab(outPage, QStringLiteral("选择要换出的商品"));
    auto* b = new QVBoxLayout(backPage);
    auto* backTools = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        const char* hint;
    } backCommands[] = {{"Button_Add_t", "添加商品", "快捷键F8"},
                        {"Button_Edit_t", "修改商品", "快捷键F9"},
                        {"Button_Delete_t", "删除商品", "快捷键F10"}};
    QList<QPushButton*> commands;
    for (const auto& c : backCommands)
        commands << makeButton(backPage, QString::fromLatin1(c.name), QString::fromUtf8(c.text),
                               QString::fromUtf8(c.hint));
    AdvEdit_ch_t = makeEdit(backPage, QStringLiteral("AdvEdit_ch_t"));
    AdvEdit_ch_t->setToolTip(QStringLiteral("可以快速使用条码输入"));
    AdvComboBox_ck_t = makeComboBox(backPage, QStringLiteral("AdvComboBox_ck_t"));
    forms::addBar(backTools, backPage,
                  {forms::Cell("序列号(F2)：", AdvEdit_ch_t).stretched(2),
                   forms::Cell("退回仓库：", AdvComboBox_ck_t).stretched(1),
                   {commands[0]},
                   {commands[1]},
                   {commands[2]}});
    b->addLayout(backTools);
    DBGridEh2 = new DataGrid(backPage);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&CDS_XSTH);
    DBGridEh2->setFooterVisible(true);
    const bool prices = HasRight(rights::ChangeExchangePrice);
    DBGridEh2->setColumns(lineColumns(prices));
    b->addWidget(DBGridEh2, 1);
    AdvComboBox_ck_s = makeComboBox(outPage, QStringLiteral("AdvComboBox_ck_s"));
    toolRow()->insertWidget(2, new QLabel(QStringLiteral("换出仓库："), outPage));
    toolRow()->insertWidget(3, AdvComboBox_ck_s, 1);
    // moveLinesInto returns the place to use in the form's layout, and the tab control is put
    // there. The cast needs the form's top layout to be a QVBoxLayout.
    const int at = moveLinesInto(new QVBoxLayout(outPage));
    static_cast<QVBoxLayout*>(layout())->insertWidget(at, RzPageControl1, 1);
    setLineColumns(lineColumns(prices));
    // Both grids must exist by now, and their columns are set first because the cell buttons are
    // attached by column name.
    for (const bool back : {true, false}) wireLines(back, prices);
    // The taken-back tab's buttons act on its list.
    const std::function<void()> backCommand[] = {[this] { addLine(); }, [this] { changeLine(); }, [this] { onF10(); }};
    // Buttons and commands are matched by position: add, change, delete. Each command is copied
    // into its handler because the array ends with this method, while the buttons live on.
    for (int i = 0; i < 3; ++i)
        connect(commands[i], &QPushButton::clicked, this, [this, command = backCommand[i]] {
            RzPageControl1->setCurrentIndex(0);
            command();
        });
}

// Gives one grid its editing, cell buttons and context menu. It runs once for each list, and the
// two differ just in the grid, the data set and the tab brought to the front.
void TF_S_HH::wireLines(bool back, bool prices)
{
    DataGrid* lineGrid = back ? DBGridEh2 : grid();
    DataSet* list = back ? &CDS_XSTH : &lines();
    // The grid's commands edit its own list, whichever tab they were given on.
    const auto onThisList = [this, back](std::function<void()> command) {
        // addLine, changeLine and onF10 find their list through the visible tab, so the tab is
        // switched before the command runs. The command is held by value, since the menu calls it
        // long after this method has returned.
        return [this, back, command] {
            RzPageControl1->setCurrentIndex(back ? 0 : 1);
            command();
        };
    };
    lineGrid->setEditable(true);
    documents::roundLineEdits(lineGrid, *list);
    documents::addCellButton(lineGrid, QStringLiteral("xg"), QStringLiteral("修改"),
                             [this, onThisList, lineGrid](int row) {
                                 onThisList([this, lineGrid, row] {
                                     // changeLine and onF10 read the grid's current row, not the
                                     // row of the button, so the clicked row is made current
                                     // first.
                                     lineGrid->setCurrentIndex(lineGrid->model()->index(row, 0));
                                     changeLine();
                                 })();
                             });
    documents::addCellButton(lineGrid, QStringLiteral("sc"), QStringLiteral("删除"),
                             [this, onThisList, lineGrid](int row) {
                                 onThisList([this, lineGrid, row] {
                                     lineGrid->setCurrentIndex(lineGrid->model()->index(row, 0));
                                     onF10();
                                 })();
                             });
    if (prices)
        documents::addCellButton(lineGrid, QStringLiteral("dj"), QStringLiteral("…"), [this, list](int row) {
            // Grid rows count from 0 and records from 1, so row 0 is record 1. No tab switch is
            // needed, because the list is handed over directly.
            list->setRecNo(row + 1);
            sales::chooseLinePrice(this, *list, KhID);
        });
    QMenu* menu = sales::makeLineEditMenu(this, lineGrid, onThisList([this] { addLine(); }),
                                          onThisList([this] { changeLine(); }), onThisList([this] { onF10(); }));
    menu->setObjectName(back ? QStringLiteral("PopupMenu2") : QStringLiteral("PopupMenu1"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("保    存"), this, [this] { save(); });
    documents::useAsContextMenu(lineGrid, menu);
}

bool TF_S_HH::creditMethod() const { return documents::creditMethodChosen(AdvComboBox_fkfs, Settlement_qk); }

Currency TF_S_HH::backTotal() const { return docs::linesTotal(CDS_XSTH); }
// lines() gives a list that can be changed, hence the cast in a const method. The list is handed
// over just to be summed.
Currency TF_S_HH::outTotal() const { return docs::linesTotal(const_cast<TF_S_HH*>(this)->lines()); }

void TF_S_HH::totalsChanged()
{
    // Only a change of a total settles the difference again; a list touched without one (the
    // serial lines made ready for sending) leaves what the operator typed.
    const std::pair<Currency, Currency> totals{backTotal(), outTotal()};
    // With 300 taken back and 500 given out, a discount typed by the operator survives when
    // prepareLines touches the lists, as the pair is still 300 and 500. If the given-out total
    // becomes 600, the pair differs and the model settles anew.
    if (m_totals && *m_totals == totals && !m_methodChanged) {
        showAmounts();
        return;
    }
    // The new pair is stored and the mark cleared before the model is called, so a repeated call
    // with the same totals goes no further than showAmounts.
    m_totals = totals;
    m_methodChanged = false;
    amounts()->exchangeTotalsChanged(totals.first, totals.second);
    if (!creditMethod()) Label_ssje->setText(amounts()->receivedCaption());
    showAmounts();
}

void TF_S_HH::showAmounts()
{
    const documents::DocumentAmounts& a = *amounts();
    AdvEdit_thje->setText(backTotal().toFixed(2));
    AdvEdit_hcje->setText(outTotal().toFixed(2));
    // The box being typed in is left alone; writing the formatted figure back would replace the
    // operator's half-typed number. It is refreshed by a later call, once the focus has gone.
    if (!AdvEdit_ssje->hasFocus()) AdvEdit_ssje->setText(a.received().toFixed(2));
    if (!AdvEdit_yhje->hasFocus()) AdvEdit_yhje->setText(a.discount().toFixed(2));
    AdvEdit_qkje->setText(a.owing().toFixed(2));
}

// KhID is taken from the loaded record and not from the argument. When no customer is found the
// credit limit becomes zero, so a limit from the customer before does not stay behind. The
// constructor and nextSheet use this call to reset the customer.
void TF_S_HH::SelectKH(const QString& customerId)
{
    m_customer = sales::loadCustomer(customerId);
    const sales::Customer& c = m_customer;
    KhID = c.id;
    sales::showCustomer(m_customerRow, c, AdvComboBox_jbr);
    lxdz = c.address;
    C_Xyed = c.found ? c.creditLimit : Currency();
}

bool TF_S_HH::backShown() const { return RzPageControl1->currentIndex() == 0; }
DataSet& TF_S_HH::shownList() { return backShown() ? CDS_XSTH : lines(); }
DataGrid* TF_S_HH::shownGrid() const { return backShown() ? DBGridEh2 : grid(); }

// Copies the fields both sides have into a new line, so picker rows and serial query rows of
// different shape can share it. The source has to stand on the wanted record.
void TF_S_HH::Update_CDS(DataSet& target, DataSet& source)
{
    target.append();
    for (const char* f :
         {"P_ID", "P_Name", "T_P_Unit", "dj", "sl", "zje", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "dzl"}) {
        const QString name = QString::fromLatin1(f);
        if (source.hasField(name) && target.hasField(name)) target.setValue(name, source.fieldByName(name).value());
    }
    // A row without a rate counts as 1.0, that is without discount. This comes before
    // setLineAmount, which needs price, quantity and rate in place; the copied zje is not the
    // final word.
    if (target.fieldByName(QStringLiteral("dzl")).isNull()) target.setValue(QStringLiteral("dzl"), 1.0);
    if (target.hasField(QStringLiteral("zje"))) docs::setLineAmount(target);
    target.post();
}

void TF_S_HH::addLine()
{
    // The tab is read once, before the picker opens, and the callback keeps that answer, so picked
    // rows go to the list the command was given for. Unlike a sale, the exchange passes 0 and 1
    // where a sale passes the customer's price level and discount.
    const bool back = backShown();
    if (!back && AdvComboBox_ck_s->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        AdvComboBox_ck_s->setFocus();
        return;
    }
    // Goods taken back come from every goods the customer may hold: no warehouse.
    sales::pickGoodsInStock(this,
                            {back ? QString() : AdvComboBox_ck_s->currentText(), AdvEdit_khmc->text(), KhID, 0, 1,
                             !HasRight(rights::ChangeExchangePrice)},
                            [this, back](DataSet& row) { Update_CDS(back ? CDS_XSTH : lines(), row); });
}

void TF_S_HH::changeLine()
{
    DataSet& list = shownList();
    if (list.isEmpty()) return;
    // Brings the list to the record under the grid's cursor, row 0 being record 1. With no current
    // row the list stays on the record it has.
    if (shownGrid()->currentRow() >= 0) list.setRecNo(shownGrid()->currentRow() + 1);
    sales::changeLineInDialog(this, list,
                              HasRight(backShown() ? rights::ChangeSaleReturnPrice : rights::ChangeSalePrice));
}

// The base class deletes from the form's own list, so the taken-back list is handled here. The
// answer is true on each of these paths, also when there is nothing to delete or the operator
// declines.
bool TF_S_HH::onF10()
{
    if (!backShown()) return DocumentForm::onF10();
    if (CDS_XSTH.isEmpty() || DBGridEh2->currentRow() < 0) return true;
    if (!ui::confirm(QStringLiteral("是否要删除该商品信息?"))) return true;
    CDS_XSTH.setRecNo(DBGridEh2->currentRow() + 1);
    CDS_XSTH.deleteRecord();
    return true;
}

// Looks among the serials sold, not in the stock, because the piece is with the customer. If the
// query returns several rows, the first one becomes the line.
void TF_S_HH::backSerialEntered(const QString& serial)
{
    DataSet found;
    if (!Select_SQL(sales::soldSerialSql(serial), found)) return;
    if (found.isEmpty()) {
        ui::messageBox(QStringLiteral("序列号不存在，请重新输入！"), ui::kCaptionInfo, ui::Icon::Information);
        AdvEdit_ch_t->clear();
        AdvEdit_ch_t->setFocus();
        return;
    }
    found.first();
    Update_CDS(CDS_XSTH, found);
    AdvEdit_ch_t->setFocus();
    // Leaving the serial selected lets the next scan replace it without clearing the box.
    AdvEdit_ch_t->selectAll();
}

void TF_S_HH::serialEntered(const QString& serial)
{
    DataSet found;
    if (!sales::findSerialInStock(AdvComboBox_ck_s, serialBox(), serial, &found)) return;
    Update_CDS(lines(), found);
    serialBox()->setFocus();
    serialBox()->selectAll();
}

// One filled list is enough, so a document may have goods on one side alone, yet both warehouses
// are asked for in any case.
QList<documents::DocumentForm::SaveCheck> TF_S_HH::saveChecks()
{
    return {
        {[this] { return !CDS_XSTH.isEmpty() || !lines().isEmpty(); }, QStringLiteral("请选择商品信息！"), DBGridEh2},
        {[this] { return !KhID.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc},
        {[this] {
             if (!AdvComboBox_ck_t->currentText().isEmpty()) return true;
             // The warehouse box lies on this tab, and a box on a hidden page can't take the
             // focus, so the page is shown before the check fails.
             RzPageControl1->setCurrentIndex(0);
             return false;
         },
         QStringLiteral("请选择退回仓库！"), AdvComboBox_ck_t},
        {[this] {
             if (!AdvComboBox_ck_s->currentText().isEmpty()) return true;
             RzPageControl1->setCurrentIndex(1);
             return false;
         },
         QStringLiteral("请选择换出仓库！"), AdvComboBox_ck_s},
        chosen(Choice::Employee, AdvComboBox_jbr),
        chosen(Choice::Payment, AdvComboBox_fkfs)};
}

// Uses the balance read when the customer was selected; it is not fetched again at saving.
bool TF_S_HH::CheckXyed() { return sales::creditLimitAllows(C_Xyed, m_customer.balance, amounts()->owing()); }

bool TF_S_HH::beforePost()
{
    // The credit question comes first, and the serials are looked at once it has passed. An empty
    // answer from PD_Chcf means no repeats.
    if (!CheckXyed()) return false;
    // The given-out list is checked with the posting; a serial may be once in each list.
    const QString repeated = PD_Chcf(CDS_XSTH);
    if (repeated.isEmpty()) return true;
    ui::showMessage(QStringLiteral("本地提示：\r下列串重复输入：") + repeated);
    return false;
}

docs::PacketLayout TF_S_HH::headerLayout(bool) const { return docs::PacketLayout::ExchangeHeader; }

QHash<QString, Value> TF_S_HH::headerValues(bool) const
{
    const PublicState& p = pub();
    const documents::DocumentAmounts& a = *amounts();
    // The header carries the difference the customer pays as positive, the one he is paid back
    // as negative.
    const bool customerPays = backTotal() < outTotal();
    // With 300 back and 500 out, an amount of 200 goes as 200; with 500 back and 300 out it goes
    // as -200. Difference, received and discount all take the same sign.
    const auto signed_ = [customerPays](Currency c) { return customerPays ? c : -c; };
    return {{"ghs_id", KhID},
            {"Ghs_Name", AdvEdit_khmc->text()},
            {"rq", DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"))},
            {"ckmc_s", AdvComboBox_ck_s->currentText()},
            {"ckmc_t", AdvComboBox_ck_t->currentText()},
            {"ckmc", AdvComboBox_ck_s->currentText()},
            {"ygmc", AdvComboBox_jbr->currentText()},
            {"fkfs", AdvComboBox_fkfs->currentText()},
            {"bz", AdvEdit_bz->text()},
            {"U_name", p.U_Name},
            {"u_id", p.Uses_ID},
            {"Chain_ID", p.Chain_ID},
            {"old_id", QString()},
            {"yfje", signed_(a.difference())},
            {"sfje", signed_(a.received())},
            {"yhje", signed_(a.discount())},
            {"yfk", Currency()},
            {"Print", false}};
}

std::vector<rpc::Variant> TF_S_HH::packets(bool)
{
    // Preparing the lines touches the lists and may run totalsChanged. Its comparison of totals
    // keeps the typed amounts, so the header built afterwards still carries them.
    docs::prepareLines(docs::FormKind::Exchange, CDS_XSTH);
    docs::prepareLines(docs::FormKind::Exchange, lines());
    buildHeaderPacket(false);
    return docs::packetsInWireOrder(docs::FormKind::Exchange, header(), CDS_XSTH, &lines());
}

int TF_S_HH::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    // The three packets go by position as packetsInWireOrder returned them, so its order and these
    // arguments must change together. The number pointer must not be null.
    return s._Server->Update_Xshh(s.Client_Database, s.Result_Str, *number, p[0], p[1], p[2]);
}

void TF_S_HH::printPosted(const QString& number) { Print_Xsck_Cx(number, false); }

TPrintck TF_S_HH::printRecord() const
{
    const documents::DocumentAmounts& a = *amounts();
    TPrintck r;
    r.khid = KhID;
    r.khmc = AdvEdit_khmc->text();
    r.lxr = AdvEdit_lxr->text();
    r.lxdh = AdvEdit_lxdh->text();
    r.lxdz = lxdz;
    r.djrq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The plain warehouse field repeats the given-out one, as ckmc does in the header.
    r.ckmc = r.ckmc_s = AdvComboBox_ck_s->currentText();
    r.ckmc_t = AdvComboBox_ck_t->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.hh_tje = backTotal();
    r.hh_sje = outTotal();
    r.fkfs = AdvComboBox_fkfs->currentText();
    r.jrrq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.bz = AdvEdit_bz->text();
    r.czy = pub().U_Name;
    // With 500 back and 300 out the mark is 1, the shop pays; with equal totals or more given out
    // it is 0.
    r.hhfkzt = backTotal() > outTotal() ? 1 : 0;
    r.yfje = a.difference();
    r.sfje = a.received();
    r.yhje = a.discount();
    r.qkje = a.owing();
    r.khqk = sales::balanceAfterText(m_customer, a.owing());
    return r;
}

void TF_S_HH::printBeforeSaving()
{
    if (lines().isEmpty()) return;
    Print_Xshh(printRecord(), CDS_XSTH, lines(), true);
}

// The taken-back list belongs to this class, so it is emptied here beside what the base clears.
// The typed discount is reset before totalsChanged shows the amounts.
void TF_S_HH::nextSheet()
{
    DocumentForm::nextSheet();
    CDS_XSTH.emptyDataSet();
    DateTimePicker_djrq->setDate(QDate::currentDate());
    // QDate::addMonths stays inside the target month: 31 January gives the last day of February.
    DateTimePicker_hkrq->setDate(QDate::currentDate().addMonths(1));
    CheckBox_hk->setChecked(false);
    AdvEdit_ch_t->clear();
    AdvEdit_bz->clear();
    amounts()->discountTyped(Currency());
    selectDefaultEmployee(AdvComboBox_jbr);
    SelectKH(QString());
    totalsChanged();
}

void TF_S_HH::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F3)) {
        const bool back = event->key() == Qt::Key_F2;
        // The page comes first, since a box on a hidden page can't take the focus. F2 and F3 end
        // here and don't reach the base class; with a modifier held they do.
        RzPageControl1->setCurrentIndex(back ? 0 : 1);
        QLineEdit* box = back ? AdvEdit_ch_t : serialBox();
        box->setFocus();
        box->selectAll();
        return;
    }
    DocumentForm::keyPressEvent(event);
}

}   // namespace qm
