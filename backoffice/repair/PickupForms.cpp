/*
 * Settles repair orders when the customer collects the goods, for orders that went to a repair
 * station and for those repaired in the store. TF_Wx_Khqj has one PickupPage for each kind; its
 * commands test the row's state before openEditor fills the matching editor with the order, the
 * preceding repair step and, for a change, the stored settlement. PickupEditor::save checks the
 * input and passes the statement to runStep with the state to leave and StateSettled, while cancel
 * goes back to the state before. The loading order matters, because later steps overwrite what
 * earlier ones proposed.
 */
#include "backoffice/repair/PickupForms.h"
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace qm::repair {

namespace {

QString text(DataSet& row, const char* field) { return row.valueIfAny(QString::fromLatin1(field)).toString(); }

// Amounts are shown with two decimals, so 80 appears as "80.00".
QString figureOf(DataSet& row, const char* field)
{
    return row.valueIfAny(QString::fromLatin1(field)).toCurrency().toFixed(2);
}

// A name that is not in the list gives index -1 and leaves the box without a selection. For the
// employee this means that save() asks for a new choice.
void choose(QComboBox* box, const QString& name) { box->setCurrentIndex(box->findText(name)); }

}   // namespace

// ---- PickupEditor

PickupEditor::PickupEditor(const QString& formName, const QString& caption, bool inStore, QWidget* parent)
    : RepairStepEditor(formName, caption, parent), m_inStore(inStore)
{
    GroupBox5 = new QGroupBox(inStore ? QStringLiteral("维修取机结算") : QStringLiteral("客户取机结算"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    DateTimePicker_Qj = makeDateEdit(GroupBox5, QStringLiteral("DateTimePicker_Qj"));
    // The two editors have always spelled their employee box differently in SysSetup.ini.
    AdvComboBox_qjjbr = employeeBox(
        GroupBox5, inStore ? QStringLiteral("AdvComboBox_Qjjbr") : QStringLiteral("AdvComboBox_qjjbr"));
    Edit_Qjje = amountEdit(GroupBox5, "Edit_Qjje");
    AdvComboBox_qjfkfs = makeComboBox(GroupBox5, QStringLiteral("AdvComboBox_qjfkfs"));
    // Load_Settlement fills this list along with the box; the editor has no use for it.
    QList<bool> unused;
    Load_Settlement(AdvComboBox_qjfkfs, unused, -1);
    // No payment method is selected by default, so save() can tell a missing choice from a made
    // one.
    AdvComboBox_qjfkfs->setCurrentIndex(-1);
    Edit_Qjbz = textEdit(GroupBox5, "Edit_Qjbz", 200);
    auto* g = new QGridLayout(GroupBox5);
    addField(g, 0, 0, QStringLiteral("取机日期："), DateTimePicker_Qj);
    addField(g, 0, 2, QStringLiteral("经办人："), AdvComboBox_qjjbr);
    addField(g, 1, 0, QStringLiteral("结算金额："), Edit_Qjje);
    addField(g, 1, 2, QStringLiteral("付款方式："), AdvComboBox_qjfkfs);
    addField(g, 2, 0, QStringLiteral("备注信息："), Edit_Qjbz, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("保存后打印维修取机单据"));
    Button_Preview = makeButton(this, QStringLiteral("Button_Preview"), QStringLiteral("打印预览"));
    // The button row is looked up by its object name; the tick box goes to its front and the
    // preview button to its end. Renaming that layout would leave both outside it.
    if (auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("Buttons"))) {
        buttons->insertWidget(0, CheckBox2);
        buttons->addWidget(Button_Preview);
    }
    remember(AdvComboBox_qjjbr);
    remember(AdvComboBox_qjfkfs);
    connect(Button_Preview, &QPushButton::clicked, this, &PickupEditor::preview);
}

// The state the order must be in for this save: a change starts from StateSettled and stays there,
// a first settlement starts from the end of the repair, which differs between the two kinds.
int PickupEditor::fromState() const
{
    if (modifying) return StateSettled;
    return m_inStore ? StateCompleted : StateBackFromStation;
}

// Turns the editor into a change of a stored settlement. It must run after showReturn or
// showRepair, since those put the repair amount into Edit_Qjje and the settled amount has to
// replace it.
void PickupEditor::showPickup(DataSet& r)
{
    // From here on fromState() answers StateSettled.
    modifying = true;
    // The five settlement fields as the row held them, taken before any editing; save() passes
    // them to runStep along with the statement.
    shownGroup = shownFigures(r, {"Wxjl_Qj_Qjrq", "Wxjl_Qj_jbr", "Wxjl_Qj_je", "Wxjl_Qj_Fkfs", "Wxjl_Qj_bz"});
    showStoredDate(DateTimePicker_Qj, text(r, "Wxjl_Qj_Qjrq"));
    choose(AdvComboBox_qjjbr, text(r, "Wxjl_Qj_jbr"));
    Edit_Qjje->setText(figureOf(r, "Wxjl_Qj_je"));
    choose(AdvComboBox_qjfkfs, text(r, "Wxjl_Qj_Fkfs"));
    Edit_Qjbz->setText(text(r, "Wxjl_Qj_bz"));
}

// Built from the widgets and not from the stored row, so a preview shows input that has not been
// saved. The two editors start from this ticket and add the fields of their own repair step.
PickupTicket PickupEditor::ticket() const
{
    PickupTicket t;
    t.inStore = m_inStore;
    t.number = orderId;
    t.customer = Edit_Khmc->text();
    t.contact = Edit_Lxr->text();
    t.phone = Edit_Lxdh->text();
    t.address = Edit_Lxdz->text();
    t.serial = Edit_Ch->text();
    t.colour = Edit_Ys->text();
    t.purchaseDate = fmt::date(DateTimePicker_Xsrq->date());
    t.warranty = warrantyCaption();
    t.brand = Edit_Spmc->text();
    t.configuration = Edit_Pz->text();
    t.other = Edit_Spbz->text();
    t.registered = fmt::date(DateTimePicker_Djrq->date());
    t.kind = kindCaption();
    t.employee = AdvComboBox_jbr->currentText();
    t.fault = Edit_Gzsm->text();
    t.remark = Edit_Qjbz->text();
    t.pickupDate = fmt::date(DateTimePicker_Qj->date());
    t.settledBy = AdvComboBox_qjjbr->currentText();
    t.account = AdvComboBox_qjfkfs->currentText();
    t.paid = Edit_Qjje->text();
    return t;
}

void PickupEditor::preview() { printPickupTicket(ticket(), true); }

// All checks come before the one statement, and each refusal returns false with the editor still
// open. The order is employee, amount, payment method, confirmation of the amount and, in the
// store, the commission.
bool PickupEditor::save()
{
    if (AdvComboBox_qjjbr->currentIndex() < 0) {
        ui::info(m_inStore ? QStringLiteral("请选择经办人！") : QStringLiteral("经办人不能为空，请选择！"));
        AdvComboBox_qjjbr->setFocus();
        return false;
    }
    const std::optional<Currency> amount = amountIn(Edit_Qjje, QStringLiteral("结算金额"));
    if (!amount) return false;
    // Money needs a payment method, a zero settlement does not: 50.00 without a choice stops here,
    // 0.00 goes on and is stored with an empty account.
    if (*amount != Currency() && AdvComboBox_qjfkfs->currentIndex() < 0) {
        ui::info(QStringLiteral("付款方式不能为空，请选择！"));
        AdvComboBox_qjfkfs->setFocus();
        return false;
    }
    if (!confirmAmount(*amount)) return false;
    PickupInput in;
    in.orderId = orderId;
    in.from = fromState();
    in.date = DateTimePicker_Qj->date();
    in.employee = AdvComboBox_qjjbr->currentText();
    in.amount = *amount;
    in.account = AdvComboBox_qjfkfs->currentIndex() < 0 ? QString() : AdvComboBox_qjfkfs->currentText();
    in.remark = Edit_Qjbz->text();
    // The commission belongs to repairs in the store; orders back from a station leave the field
    // unset. An amount that cannot be read stops the save.
    if (m_inStore) {
        in.commission = commission();
        if (!in.commission) return false;
    }
    // The same starting state goes into the statement and into runStep, so the two cannot
    // disagree. When runStep fails, nothing is printed and the editor stays open.
    if (!runStep(orderId, in.from, StateSettled, {pickupStatement(in)}, shownGroup)) return false;
    // The ticket follows a stored settlement only.
    if (CheckBox2->isChecked()) printPickupTicket(ticket(), false);
    accept();
    return true;
}

// ---- TF_Wx_KhqjAdd

TF_Wx_KhqjAdd::TF_Wx_KhqjAdd(QWidget* parent)
    : PickupEditor(QStringLiteral("F_Wx_KhqjAdd"), QStringLiteral("客户取机结算(返厂)"), false, parent)
{
    GroupBox4 = new QGroupBox(QStringLiteral("送厂(维修点)返回信息(以下内容不能编辑)"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    DateTimePicker_Fh = makeDateEdit(GroupBox4, QStringLiteral("DateTimePicker_Fh"));
    AdvComboBox_Fhjbr = employeeBox(GroupBox4, QStringLiteral("AdvComboBox_Fhjbr"));
    Edit_Fhcb = amountEdit(GroupBox4, "Edit_Fhcb");
    Edit_Fhje = amountEdit(GroupBox4, "Edit_Fhje");
    Edit_Wxcs = makeEdit(GroupBox4, QStringLiteral("Edit_Wxcs"));
    CheckBox1 = makeCheckBox(GroupBox4, QStringLiteral("CheckBox1"), QStringLiteral("更换新序列号"));
    Edit_Xch = makeEdit(GroupBox4, QStringLiteral("Edit_Xch"));
    addReturnFields(new QGridLayout(GroupBox4), DateTimePicker_Fh, AdvComboBox_Fhjbr, Edit_Fhcb, Edit_Fhje, Edit_Wxcs,
                    CheckBox1, Edit_Xch);
    // Disabling the group box disables everything in it. showReturn can still fill the fields,
    // because setting values from code works on disabled widgets.
    GroupBox4->setEnabled(false);
    auto* steps = new QWidget(this);
    auto* l = new QHBoxLayout(steps);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(GroupBox4, 1);
    l->addWidget(GroupBox5, 1);
    addStepGroup(steps);
    loadLastChoices({CheckBox2});
    // clicked comes from the user and not from setChecked, so loading the last choice does not
    // write it back.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox2}); });
    // The Enter key's path covers the settlement fields and ends at the save button; the disabled
    // return group is left out.
    setEnterChain({AdvComboBox_qjjbr, Edit_Qjje, AdvComboBox_qjfkfs, Edit_Qjbz}, Button_Save);
}

// Fills the disabled group with the station's return and proposes its repair amount as the
// settlement.
void TF_Wx_KhqjAdd::showReturn(DataSet& r)
{
    showStoredDate(DateTimePicker_Fh, text(r, "Wxjl_Fh_Fhrq"));
    choose(AdvComboBox_Fhjbr, text(r, "Wxjl_Fh_jbr"));
    Edit_Fhcb->setText(figureOf(r, "Wxjl_Fh_cb"));
    Edit_Fhje->setText(figureOf(r, "Wxjl_Fh_je"));
    Edit_Wxcs->setText(text(r, "Wxjl_Fh_wxcs"));
    const QString serial = text(r, "Wxjl_Fh_ch");
    // The tick is derived: it is set exactly when a new serial is stored.
    CheckBox1->setChecked(!serial.isEmpty());
    Edit_Xch->setText(serial);
    // A proposal for a first settlement: a repair of 120.00 puts 120.00 here. When a settlement is
    // being changed, showPickup overwrites it with the settled amount.
    Edit_Qjje->setText(figureOf(r, "Wxjl_Fh_je"));
}

PickupTicket TF_Wx_KhqjAdd::ticket() const
{
    PickupTicket t = PickupEditor::ticket();
    t.newSerial = Edit_Xch->text();
    t.repairAmount = Edit_Fhje->text();
    t.measure = Edit_Wxcs->text();
    return t;
}

bool TF_Wx_KhqjAdd::confirmAmount(const Currency& amount)
{
    const std::optional<Currency> repaired = amountOf(Edit_Fhje->text());
    if (amount != Currency() || !repaired || *repaired == Currency()) return true;
    return ui::confirm(QStringLiteral("结算金额为0，确认是否要保存?"));
}

// True is returned whatever the base answers, so Enter counts as handled everywhere in this
// editor.
bool TF_Wx_KhqjAdd::onEnter(QWidget* focused)
{
    FormBase::onEnter(focused);
    return true;
}

// ---- TF_Wx_KhqjAdd1

TF_Wx_KhqjAdd1::TF_Wx_KhqjAdd1(QWidget* parent)
    : PickupEditor(QStringLiteral("F_Wx_KhqjAdd1"), QStringLiteral("客户取机结算(店内维修)"), true, parent)
{
    Shown = new ShownRepairBox(this);
    // These members point at widgets of Shown, which created them; they are kept here for shorter
    // access.
    GroupBox4 = Shown->GroupBox4;
    Lines = Shown->Lines;
    DateTimePicker_Pg = Shown->DateTimePicker_Pg;
    Edit_Pgyg = Shown->Edit_Pgyg;
    Edit_Pgbz = Shown->Edit_Pgbz;

    // The base constructor has already filled rows 0 to 2 of the grid in GroupBox5, so the
    // commission goes into row 3. A base layout with more rows needs a new number here.
    Edit_Tcje = amountEdit(GroupBox5, "Edit_Tcje");
    if (auto* g = qobject_cast<QGridLayout*>(GroupBox5->layout()))
        addField(g, 3, 0, QStringLiteral("提成金额："), Edit_Tcje);
    auto* steps = new QWidget(this);
    auto* l = new QHBoxLayout(steps);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Shown, 3);
    l->addWidget(GroupBox5, 2);
    addStepGroup(steps);
    // This editor's ticket box starts unticked each time.
    CheckBox2->setChecked(false);
}

// Loads the repair items by orderId, so showOrder has to come first. The items must be in CDS_Gj
// before showCommission and ticket read them.
void TF_Wx_KhqjAdd1::showRepair(DataSet& r)
{
    readLines(orderId, Lines->CDS_Gj);
    Shown->showDispatch(r);
    // The completion amount is the proposal for a first settlement; showPickup replaces it when
    // one is being changed.
    Edit_Qjje->setText(figureOf(r, "Wxjl_Wg_je"));
}

void TF_Wx_KhqjAdd1::showCommission()
{
    // Without a counted commission the box keeps what it has.
    if (const std::optional<Currency> c = readCommission(Lines->CDS_Gj)) Edit_Tcje->setText(c->toFixed(2));
}

// The box is read and not the count, so the amount standing there at the time of saving is the one
// stored. nullopt makes save() return false.
std::optional<Currency> TF_Wx_KhqjAdd1::commission() { return amountIn(Edit_Tcje, QStringLiteral("提成金额")); }

// The repair amount is the total shown with the items, not the settled amount, which the base
// ticket carries separately; the names of the items serve as the repair measure.
PickupTicket TF_Wx_KhqjAdd1::ticket() const
{
    PickupTicket t = PickupEditor::ticket();
    t.technician = Edit_Pgyg->text();
    t.repairAmount = Lines->Label_Je->text();
    t.measure = itemNames(Lines->CDS_Gj);
    return t;
}

// ---- the list

namespace {

// The part before the bar is the same in all five titles, which puts the columns under one common
// heading.
QList<GridColumn> pickupBand()
{
    return {col("Wxjl_Khwxztsm", "客户取机结算信息|取机状态", 90), col("Wxjl_Qj_Qjrq", "客户取机结算信息|取机日期", 90),
            col("Wxjl_Qj_jbr", "客户取机结算信息|经办人", 60), money("Wxjl_Qj_je", "客户取机结算信息|结算金额"),
            col("Wxjl_Qj_bz", "客户取机结算信息|备注", 120)};
}

// Both pages begin with the order and the settlement and end with the customer and the intake; the
// middle shows the repair step that led to the settlement, in the store or at the station.
QList<GridColumn> pageColumns(bool inStore)
{
    QList<GridColumn> c = orderBand();
    c << pickupBand();
    if (inStore) {
        c << completionBand() << dispatchBand() << estimateBand(true);
    } else {
        // Each joined title is a temporary that lives until the end of the whole statement, so its
        // constData() pointer is valid while col() or money() reads it. Keeping such a pointer in
        // a variable for a later statement would leave it dangling.
        const QByteArray band("送厂(维修点)返回信息|");
        c << col("Wxjl_Fc_Wxdmc", (band + "维修点名称").constData(), 120)
          << col("Wxjl_Fh_Fhrq", (band + "返回时间").constData(), 90)
          << col("Wxjl_Fh_jbr", (band + "经办人").constData(), 60)
          << money("Wxjl_Fh_cb", (band + "维修成本").constData())
          << money("Wxjl_Fh_je", (band + "维修金额").constData())
          << col("Wxjl_Fh_ch", (band + "更换新序列号").constData(), 110)
          << col("Wxjl_Fh_wxcs", (band + "维修措施").constData(), 120);
    }
    c << customerBands("配件品牌", "配件串号") << intakeBand();
    return counted(c);
}

}   // namespace

// inStore decides everything that differs between the pages: the list kind, the names of grid and
// tab, the columns and the states offered.
PickupPage::PickupPage(QWidget* parent, bool inStore)
    : OrderListPage(parent, inStore ? ListKind::PickupInStore : ListKind::PickupFactory,
                    inStore ? QStringLiteral("DBGridEh2") : QStringLiteral("DBGridEh1"), pageColumns(inStore))
{
    setObjectName(inStore ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet1"));
    // Created empty; TF_Wx_Khqj adds the entries, because printing a ticket goes through its
    // reprint().
    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    // The last argument, counted from 0, points at the state that settle() accepts: 4 is "已完工待取机"
    // in the store list and 3 is "返厂已送回" in the station list. Inserting a state before it means
    // adjusting the number.
    if (inStore)
        AdvComboBox_zt = addStateCombo({{QStringLiteral("所有状态"), std::nullopt},
                                        {QStringLiteral("已登记待维修"), StateRegistered},
                                        {QStringLiteral("已估价待派工"), StateEstimated},
                                        {QStringLiteral("已派工"), StateDispatched},
                                        {QStringLiteral("已完工待取机"), StateCompleted},
                                        {QStringLiteral("已取机"), StateSettled}},
                                       4);
    else
        AdvComboBox_zt = addStateCombo({{QStringLiteral("所有状态"), std::nullopt},
                                        {QStringLiteral("已登记待维修"), StateRegistered},
                                        {QStringLiteral("已返厂"), StateAtStation},
                                        {QStringLiteral("返厂已送回"), StateBackFromStation},
                                        {QStringLiteral("已取机"), StateSettled}},
                                       3);
}

TF_Wx_Khqj::TF_Wx_Khqj(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Khqj"), QStringLiteral("取机结算"), parent)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Factory = new PickupPage(PageControl1, false);
    InStore = new PickupPage(PageControl1, true);
    // Both pages get the same commands; each lambda holds its own copy of p, so a button acts on
    // the page it stands on.
    for (PickupPage* p : {Factory, InStore}) {
        p->Button_Settle = p->addCommand(QStringLiteral("Button_Settle"), QStringLiteral("取机结算"),
                                         [this, p] { settle(p); });
        p->Button_Modify = p->addCommand(QStringLiteral("Button_Modify"), QStringLiteral("修改"),
                                         [this, p] { modify(p); });
        p->Button_Cancel = p->addCommand(QStringLiteral("Button_Cancel"), QStringLiteral("结算取消"),
                                         [this, p] { cancel(p); });
        p->PrintMenu->addAction(QStringLiteral("打印取机单"), this, [this, p] { reprint(p); });
        p->PrintMenu->addAction(QStringLiteral("打印取机记录"), p, [p] { PrintGrid(p->Grid, p->printTitle()); });
        // The connections from the button to its page are cut before the menu is attached;
        // otherwise a click could also run the page's own print action.
        p->Button_Print->disconnect(p);
        p->Button_Print->setMenu(p->PrintMenu);
        // Called after both entries are in PrintMenu, which is handed over here as the page's
        // print submenu.
        p->finishMenu(QString::fromUtf8(p->listDef().caption), p->PrintMenu);
        PageControl1->addTab(p, QString::fromUtf8(p->listDef().caption));
    }
    PageControl1->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    finishPages({Factory, InStore});
}

// Builds the editor for the page's kind and fills it from the current row. showOrder comes first
// because the later steps rely on orderId, then the repair step with its proposed amount, then the
// stored settlement for a change.
void TF_Wx_Khqj::openEditor(PickupPage* page, bool modifying)
{
    DataSet& r = page->CDS;
    // The editor also has this form as its Qt parent. Deleting it through the pointer at the end
    // of the function removes it from the parent, so it is not deleted twice.
    std::unique_ptr<PickupEditor> editor;
    if (page->inStore()) {
        auto e = std::make_unique<TF_Wx_KhqjAdd1>(this);
        e->showOrder(r);
        e->showRepair(r);
        editor = std::move(e);
    } else {
        auto e = std::make_unique<TF_Wx_KhqjAdd>(this);
        e->showOrder(r);
        e->showReturn(r);
        editor = std::move(e);
    }
    if (modifying) editor->showPickup(r);
    // The commission is counted afresh for every showing, from the items as they stand now.
    if (auto* e = qobject_cast<TF_Wx_KhqjAdd1*>(editor.get())) e->showCommission();
    const QString id = editor->orderId;
    // Without a save the list is left as it is; after one it is read again and placed on the same
    // order.
    if (showModal(*editor) == QDialog::Accepted) page->requeryAt(id);
}

void TF_Wx_Khqj::settle(PickupPage* page)
{
    if (!page->hasRow()) return;
    // The accepted state is the one that fromState() gives for a first settlement, so a row that
    // passes here starts from the state save() names. Both places must change together.
    if (page->inStore() ? page->state() != StateCompleted : page->state() != StateBackFromStation) {
        ui::info(page->inStore() ? QStringLiteral("只有维修完工的记录才能取机结算！")
                                 : QStringLiteral("只有送厂返回的记录才能取机结算！"));
        return;
    }
    openEditor(page, false);
}

void TF_Wx_Khqj::modify(PickupPage* page)
{
    if (!page->hasRow()) return;
    // The reverse of settle(): a change needs an existing settlement, which showPickup then loads.
    if (page->state() != StateSettled) {
        ui::info(page->inStore() ? QStringLiteral("只有维修取机的记录才能修改！")
                                 : QStringLiteral("只有取机结算的记录才能修改！"));
        return;
    }
    openEditor(page, true);
}

// Takes a settlement back after a confirmation and returns the order to the state it was settled
// from, completed in the store or back from the station, so that settle() accepts it again.
void TF_Wx_Khqj::cancel(PickupPage* page)
{
    if (!page->hasRow()) return;
    if (page->state() != StateSettled) {
        ui::info(QStringLiteral("只有取机结算的记录才能结算取消！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否确定要取消结算记录吗?"))) return;
    // Copied before the step, as the id is still needed to find the row after the list has been
    // read again.
    const QString id = page->orderId();
    runStep(id, StateSettled, page->inStore() ? StateCompleted : StateBackFromStation,
            {pickupCancelStatement(id, page->inStore())});
    // The list is read again whether or not the step succeeded, so the row shows its stored state
    // in both cases.
    page->requeryAt(id);
}

// Builds the ticket from the stored row without opening an editor, and prints it with the same
// flag that preview() passes. It needs a settled order, since the ticket states the settlement.
void TF_Wx_Khqj::reprint(PickupPage* page)
{
    if (!page->hasRow()) return;
    if (page->state() != StateSettled) {
        ui::info(QStringLiteral("只有取机结算的记录才能打印取机单！"));
        return;
    }
    printPickupTicket(pickupTicketOf(page->CDS, page->inStore()), true);
}

}   // namespace qm::repair
