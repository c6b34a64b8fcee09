#include "backoffice/documents/TF_S_HH.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/SaleParts.h"
#include "core/docs/SerialNumbers.h"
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

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

using sales::amountBox;

// Both lists alike; price and discount editable only with the exchange's price right.
QList<GridColumn> lineColumns(bool prices)
{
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

} // namespace

TF_S_HH::TF_S_HH(QWidget* parent)
    : documents::DocumentForm(QStringLiteral("F_S_HH"), QStringLiteral("销售换货"), docs::FormKind::Exchange,
                              docs::PacketLayout::ExchangeLines, parent),
      CDS_XS(lines())
{
    docs::createLines(CDS_XSTH, docs::PacketLayout::ExchangeLines);
    serialBox()->setObjectName(QStringLiteral("AdvEdit_ch_s"));
    serialBox()->setToolTip(QStringLiteral("可以快速使用条码输入"));
    discountBox()->hide();
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("整单折扣(F3)：")) l->hide();
        if (l->text() == QStringLiteral("序列号(F2)：")) l->setText(QStringLiteral("序列号(F3)："));
    }

    QWidget* head = headPanel();
    auto* g = new QGridLayout(head);
    m_customerRow = sales::makeCustomerRow(head, g, QStringLiteral("查找"), [this](const QString& id) { SelectKH(id); });
    AdvEdit_khmc = m_customerRow.name;
    AdvEdit_khmc->setToolTip(QStringLiteral("可以输入客户编号、名称或名称简拼查询"));
    AdvEdit_lxdh = m_customerRow.phone;
    AdvEdit_lxr = m_customerRow.linkman;
    Label_khqk = m_customerRow.balanceLabel;
    AdvEdit_khqk = m_customerRow.balance;
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(head, QStringLiteral("AdvComboBox_fkfs"));
    CheckBox_hk = makeCheckBox(head, QStringLiteral("CheckBox_hk"), QStringLiteral("还款日期"));
    DateTimePicker_hkrq = makeDateEdit(head, QStringLiteral("DateTimePicker_hkrq"), QDate::currentDate().addMonths(1));
    DateTimePicker_hkrq->setEnabled(false);
    g->addWidget(label(head, QStringLiteral("单据日期：")), 1, 0);
    g->addWidget(DateTimePicker_djrq, 1, 1);
    g->addWidget(label(head, QStringLiteral("经办人：")), 1, 3);
    g->addWidget(documents::withButton(AdvComboBox_jbr, documents::makeAddEmployeeButton(head, AdvComboBox_jbr)), 1, 4);
    g->addWidget(label(head, QStringLiteral("付款方式：")), 1, 5);
    g->addWidget(documents::withButton(AdvComboBox_fkfs, documents::makeAddPaymentMethodButton(
                                                             head, AdvComboBox_fkfs, &Settlement_qk, documents::CreditSide::Sale)),
                 1, 6);
    g->addWidget(CheckBox_hk, 1, 7);
    g->addWidget(DateTimePicker_hkrq, 1, 8);

    // Two tabs: the taken-back list of its own, then the form's line tools and grid.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    auto* backPage = new QWidget;
    auto* outPage = new QWidget;
    RzPageControl1->addTab(backPage, QStringLiteral("选择要退回的商品"));
    RzPageControl1->addTab(outPage, QStringLiteral("选择要换出的商品"));
    auto* b = new QVBoxLayout(backPage);
    auto* backTools = new QHBoxLayout;
    auto* addBack = makeButton(backPage, "Button_Add_t", QStringLiteral("添加商品"), QStringLiteral("快捷键F8"));
    auto* changeBack = makeButton(backPage, "Button_Edit_t", QStringLiteral("修改商品"), QStringLiteral("快捷键F9"));
    auto* deleteBack = makeButton(backPage, "Button_Delete_t", QStringLiteral("删除商品"), QStringLiteral("快捷键F10"));
    AdvEdit_ch_t = makeEdit(backPage, QStringLiteral("AdvEdit_ch_t"));
    AdvEdit_ch_t->setToolTip(QStringLiteral("可以快速使用条码输入"));
    AdvComboBox_ck_t = makeComboBox(backPage, QStringLiteral("AdvComboBox_ck_t"));
    backTools->addWidget(label(backPage, QStringLiteral("序列号(F2)：")));
    backTools->addWidget(AdvEdit_ch_t, 2);
    backTools->addWidget(label(backPage, QStringLiteral("退回仓库：")));
    backTools->addWidget(AdvComboBox_ck_t, 1);
    for (QPushButton* x : {addBack, changeBack, deleteBack}) backTools->addWidget(x);
    b->addLayout(backTools);
    DBGridEh2 = new DataGrid(backPage);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&CDS_XSTH);
    DBGridEh2->setFooterVisible(true);
    const bool prices = HasRight(rights::ChangeExchangePrice);
    DBGridEh2->setColumns(lineColumns(prices));
    b->addWidget(DBGridEh2, 1);
    auto* o = new QVBoxLayout(outPage);
    QLayoutItem* toolsItem = outer->takeAt(1);
    QLayout* tools = toolsItem->layout();
    tools->setParent(nullptr);
    AdvComboBox_ck_s = makeComboBox(outPage, QStringLiteral("AdvComboBox_ck_s"));
    if (auto* h = qobject_cast<QHBoxLayout*>(tools)) {
        h->insertWidget(2, label(outPage, QStringLiteral("换出仓库：")));
        h->insertWidget(3, AdvComboBox_ck_s, 1);
    }
    o->addLayout(tools);
    outer->removeWidget(grid());
    o->addWidget(grid(), 1);
    outer->insertWidget(1, RzPageControl1, 1);
    setLineColumns(lineColumns(prices));
    // Each grid's cell buttons act on its own list.
    for (const bool back : {true, false}) {
        DataGrid* lineGrid = back ? DBGridEh2 : grid();
        DataSet* list = back ? &CDS_XSTH : &lines();
        lineGrid->setEditable(true);
        documents::roundLineEdits(lineGrid, *list);
        documents::addCellButton(lineGrid, QStringLiteral("xg"), QStringLiteral("修改"), [this, back, lineGrid](int row) {
            RzPageControl1->setCurrentIndex(back ? 0 : 1);
            lineGrid->setCurrentIndex(lineGrid->model()->index(row, 0));
            changeLine();
        });
        documents::addCellButton(lineGrid, QStringLiteral("sc"), QStringLiteral("删除"), [this, back, lineGrid](int row) {
            RzPageControl1->setCurrentIndex(back ? 0 : 1);
            lineGrid->setCurrentIndex(lineGrid->model()->index(row, 0));
            onF10();
        });
        if (prices)
            documents::addCellButton(lineGrid, QStringLiteral("dj"), QStringLiteral("…"), [this, list](int row) {
                list->setRecNo(row + 1);
                sales::chooseLinePrice(this, *list, KhID);
            });
        // The grid's menu edits its own list, whichever tab the commands look at.
        const auto onThisList = [this, back](std::function<void()> command) {
            return [this, back, command] {
                RzPageControl1->setCurrentIndex(back ? 0 : 1);
                command();
            };
        };
        QMenu* menu = sales::makeLineEditMenu(this, lineGrid, onThisList([this] { addLine(); }),
                                              onThisList([this] { changeLine(); }), onThisList([this] { onF10(); }));
        menu->setObjectName(back ? QStringLiteral("PopupMenu2") : QStringLiteral("PopupMenu1"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("保    存"), this, [this] { save(); });
        documents::useAsContextMenu(lineGrid, menu);
    }

    // The totals.
    auto* money = new QWidget(this);
    money->setObjectName(QStringLiteral("RzPanel3"));
    auto* m = new QGridLayout(money);
    AdvEdit_thje = amountBox(money, "AdvEdit_thje", true);
    AdvEdit_hcje = amountBox(money, "AdvEdit_hcje", true);
    Label_ssje = label(money, QStringLiteral("实收金额："));
    AdvEdit_ssje = amountBox(money, "AdvEdit_ssje", false);
    AdvEdit_yhje = amountBox(money, "AdvEdit_yhje", false);
    AdvEdit_qkje = amountBox(money, "AdvEdit_qkje", true);
    auto* prepaid = makeCheckBox(money, QStringLiteral("CheckBox_yfk"), QStringLiteral("扣除预付款："));
    auto* prepaidBox = amountBox(money, "AdvEdit_yfk", true);
    prepaid->setEnabled(false);
    prepaidBox->setEnabled(false);
    AdvEdit_bz = makeEdit(money, QStringLiteral("AdvEdit_bz"));
    m->addWidget(label(money, QStringLiteral("退回总额：")), 0, 0);
    m->addWidget(AdvEdit_thje, 0, 1);
    m->addWidget(label(money, QStringLiteral("换出总额：")), 0, 2);
    m->addWidget(AdvEdit_hcje, 0, 3);
    m->addWidget(Label_ssje, 0, 4);
    m->addWidget(AdvEdit_ssje, 0, 5);
    m->addWidget(label(money, QStringLiteral("优惠金额：")), 0, 6);
    m->addWidget(AdvEdit_yhje, 0, 7);
    m->addWidget(label(money, QStringLiteral("欠款金额：")), 0, 8);
    m->addWidget(AdvEdit_qkje, 0, 9);
    m->addWidget(prepaid, 1, 0);
    m->addWidget(prepaidBox, 1, 1);
    m->addWidget(label(money, QStringLiteral("备注：")), 1, 2);
    m->addWidget(AdvEdit_bz, 1, 3, 1, 7);
    outer->insertWidget(outer->count() - 1, money);
    auto* print = makeButton(this, "Button_Print", QStringLiteral("打印"), QString());
    if (auto* bottom = qobject_cast<QHBoxLayout*>(outer->itemAt(outer->count() - 1)->layout())) bottom->insertWidget(2, print);

    setAmounts(documents::DocumentAmounts::Mode::Exchange);
    for (QComboBox* w : {AdvComboBox_ck_t, AdvComboBox_ck_s}) w->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    documents::loadPaymentMethods(AdvComboBox_fkfs, Settlement_qk, documents::CreditSide::Sale);
    rememberChoices({AdvComboBox_ck_t, AdvComboBox_ck_s, AdvComboBox_fkfs});
    if (pub().Ht_Myyg.isEmpty()) rememberChoices({AdvComboBox_jbr});
    else connect(AdvComboBox_jbr, &QComboBox::currentIndexChanged, this, [this] { saveLastChoices({AdvComboBox_jbr}); });
    selectDefaultEmployee(AdvComboBox_jbr);
    SelectKH(QString());
    amounts()->paymentMethodChosen(creditMethod());
    DateTimePicker_djrq->setEnabled(HasRight(rights::ChangeSaleDate));

    connect(CheckBox_hk, &QCheckBox::toggled, DateTimePicker_hkrq, &QWidget::setEnabled);
    connect(AdvComboBox_fkfs, &QComboBox::currentIndexChanged, this, [this] {
        amounts()->paymentMethodChosen(creditMethod());
        m_methodChanged = true;
        totalsChanged();
    });
    connect(AdvEdit_ssje, &QLineEdit::textEdited, this, [this] {
        amounts()->receivedTyped(Currency::fromDouble(AdvEdit_ssje->value()));
        showAmounts();
    });
    connect(AdvEdit_yhje, &QLineEdit::textEdited, this, [this] {
        amounts()->discountTyped(Currency::fromDouble(AdvEdit_yhje->value()));
        showAmounts();
    });
    connect(this, &DocumentForm::linesChanged, this, [this] { totalsChanged(); });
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
    connect(addBack, &QPushButton::clicked, this, [this] {
        RzPageControl1->setCurrentIndex(0);
        addLine();
    });
    connect(changeBack, &QPushButton::clicked, this, [this] {
        RzPageControl1->setCurrentIndex(0);
        changeLine();
    });
    connect(deleteBack, &QPushButton::clicked, this, [this] {
        RzPageControl1->setCurrentIndex(0);
        onF10();
    });
    connect(print, &QPushButton::clicked, this, [this] { printBeforeSaving(); });
    setEnterChain({AdvEdit_ssje, AdvEdit_yhje, AdvComboBox_jbr});
    totalsChanged();
}

bool TF_S_HH::creditMethod() const
{
    return documents::creditMethodChosen(AdvComboBox_fkfs, Settlement_qk);
}

Currency TF_S_HH::backTotal() const { return docs::linesTotal(CDS_XSTH); }
Currency TF_S_HH::outTotal() const { return docs::linesTotal(const_cast<TF_S_HH*>(this)->lines()); }

void TF_S_HH::totalsChanged()
{
    // Only a change of a total settles the difference again; a list touched without one (the
    // serial lines made ready for sending) leaves what the operator typed.
    const std::pair<Currency, Currency> totals{backTotal(), outTotal()};
    if (m_totals && *m_totals == totals && !m_methodChanged) {
        showAmounts();
        return;
    }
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
    if (!AdvEdit_ssje->hasFocus()) AdvEdit_ssje->setText(a.received().toFixed(2));
    if (!AdvEdit_yhje->hasFocus()) AdvEdit_yhje->setText(a.discount().toFixed(2));
    AdvEdit_qkje->setText(a.owing().toFixed(2));
}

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

void TF_S_HH::Update_CDS(DataSet& target, DataSet& source)
{
    target.append();
    for (const char* f : {"P_ID", "P_Name", "T_P_Unit", "dj", "sl", "zje", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "dzl"}) {
        const QString name = QString::fromLatin1(f);
        if (source.hasField(name) && target.hasField(name)) target.setValue(name, source.fieldByName(name).value());
    }
    if (target.fieldByName(QStringLiteral("dzl")).isNull()) target.setValue(QStringLiteral("dzl"), 1.0);
    if (target.hasField(QStringLiteral("zje"))) docs::setLineAmount(target);
    target.post();
}

void TF_S_HH::addLine()
{
    const bool back = backShown();
    if (!back && AdvComboBox_ck_s->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        AdvComboBox_ck_s->setFocus();
        return;
    }
    // Goods taken back come from every goods the customer may hold: no warehouse.
    sales::pickGoodsInStock(this, {back ? QString() : AdvComboBox_ck_s->currentText(), AdvEdit_khmc->text(), KhID, 0, 1,
                                   !HasRight(rights::ChangeExchangePrice)},
                            [this, back](DataSet& row) { Update_CDS(back ? CDS_XSTH : lines(), row); });
}

void TF_S_HH::changeLine()
{
    DataSet& list = shownList();
    if (list.isEmpty()) return;
    if (shownGrid()->currentRow() >= 0) list.setRecNo(shownGrid()->currentRow() + 1);
    sales::changeLineInDialog(this, list, HasRight(backShown() ? rights::ChangeSaleReturnPrice : rights::ChangeSalePrice));
}

bool TF_S_HH::onF10()
{
    if (!backShown()) return DocumentForm::onF10();
    if (CDS_XSTH.isEmpty() || DBGridEh2->currentRow() < 0) return true;
    if (!ui::confirm(QStringLiteral("是否要删除该商品信息?"))) return true;
    CDS_XSTH.setRecNo(DBGridEh2->currentRow() + 1);
    CDS_XSTH.deleteRecord();
    return true;
}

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

QList<documents::DocumentForm::SaveCheck> TF_S_HH::saveChecks()
{
    return {{[this] { return !CDS_XSTH.isEmpty() || !lines().isEmpty(); }, QStringLiteral("请选择商品信息！"), DBGridEh2},
            {[this] { return !KhID.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc},
            {[this] {
                 if (!AdvComboBox_ck_t->currentText().isEmpty()) return true;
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
            {[this] { return !AdvComboBox_jbr->currentText().isEmpty(); }, QStringLiteral("请选择经办人！"), AdvComboBox_jbr},
            {[this] { return !AdvComboBox_fkfs->currentText().isEmpty(); }, QStringLiteral("请选择付款方式！"), AdvComboBox_fkfs}};
}

bool TF_S_HH::CheckXyed()
{
    return sales::creditLimitAllows(C_Xyed, m_customer.balance, amounts()->owing());
}

bool TF_S_HH::beforePost()
{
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
    const int sign = backTotal() < outTotal() ? 1 : -1;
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
            {"yfje", sign * a.difference().toDouble()},
            {"sfje", sign * a.received().toDouble()},
            {"yhje", sign * a.discount().toDouble()},
            {"yfk", 0.0},
            {"Print", false}};
}

std::vector<rpc::Variant> TF_S_HH::packets(bool)
{
    docs::prepareLines(docs::FormKind::Exchange, CDS_XSTH);
    docs::prepareLines(docs::FormKind::Exchange, lines());
    buildHeaderPacket(false);
    return docs::packetsInWireOrder(docs::FormKind::Exchange, header(), CDS_XSTH, &lines());
}

int TF_S_HH::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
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
    r.ckmc = r.ckmc_s = AdvComboBox_ck_s->currentText();
    r.ckmc_t = AdvComboBox_ck_t->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.hh_tje = backTotal();
    r.hh_sje = outTotal();
    r.fkfs = AdvComboBox_fkfs->currentText();
    r.jrrq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.bz = AdvEdit_bz->text();
    r.czy = pub().U_Name;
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

void TF_S_HH::nextSheet()
{
    DocumentForm::nextSheet();
    CDS_XSTH.emptyDataSet();
    DateTimePicker_djrq->setDate(QDate::currentDate());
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
        RzPageControl1->setCurrentIndex(back ? 0 : 1);
        QLineEdit* box = back ? AdvEdit_ch_t : serialBox();
        box->setFocus();
        box->selectAll();
        return;
    }
    DocumentForm::keyPressEvent(event);
}

} // namespace qm
