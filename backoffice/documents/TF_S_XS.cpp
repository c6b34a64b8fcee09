/*
 * Runs the sale sheet and the small dialog that asks one discount for the whole document.
 * Selecting a customer sets the price level, discount, credit limit and prepayment that later
 * steps use; lines then arrive from the picker, a serial, a parked sale or an order, each through
 * Update_CDS. The amounts() model holds the money, and showAmounts copies it to the boxes after a
 * change. For saving, saveChecks, mayPost and beforePost guard the document, headerValues fills
 * one of two header shapes, and callPost sends the finished sale.
 */
#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/TF_S_DD.h"
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/documents/SaleParts.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/sms/SmsService.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "core/docs/DocumentPackets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

QString dateText(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }

// Selects the entry or leaves the box without a selection.
void selectText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

QList<GridColumn> lineColumns()
{
    // The constructor attaches the cell buttons to dj, xg and sc by these names, so a renamed
    // column needs the same change there.
    return {{"P_ID", "商品编码", 80, true, {}, FooterKind::Count},
            {"P_Name", "商品名称", 160, true},
            {"ys", "颜色", 50, true},
            {"ch", "序列号", 110, true},
            {"T_P_Unit", "单位", 40, true},
            {"P_Brand", "规格型号", 90, true},
            {"dj", "单价", 90, true, "0.00"},
            {"sl", "数量", 50, true, {}, FooterKind::Sum},
            {"dzl", "折扣率", 50, true, "0.000"},
            {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
            {"bz", "备注", 100, true},
            {"xg", "修改", 40, true},
            {"sc", "删除", 40, true}};
}

}   // namespace

// ---- TF_bdzk -------------------------------------------------------------------------------

namespace {

// Asks for one rate and keeps it in Edit1, which the caller reads after the dialog was accepted. A
// rate above 1 can't be confirmed: 0.850 and 1.000 pass, 1.200 is refused.
class TF_bdzk : public FormBase {
public:
    explicit TF_bdzk(QWidget* parent) : FormBase(QStringLiteral("F_bdzk"), QStringLiteral("设置本单折扣"), parent)
    {
        auto* grid = new QGridLayout(this);
        grid->addWidget(label(this, QStringLiteral("本单中所有的商品都按该折扣销售。")), 0, 0, 1, 2);
        grid->addWidget(label(this, QStringLiteral("本单折扣：")), 1, 0);
        Edit1 = makeNumericEdit(this, QStringLiteral("AdvEdit1"), 3, false);
        Edit1->setText(QStringLiteral("1.000"));
        grid->addWidget(Edit1, 1, 1);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("保存(F5)"), this);
        ok->setObjectName(QStringLiteral("Button1"));
        auto* cancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
        cancel->setObjectName(QStringLiteral("Button2"));
        // A push button in a QDialog is auto-default, so Enter in the edit could press it. With
        // that off, Enter is left to the event filter.
        ok->setAutoDefault(false);
        cancel->setAutoDefault(false);
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        grid->addLayout(buttons, 2, 0, 1, 2);
        connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        Edit1->installEventFilter(this);
    }
    NumericEdit* Edit1;

protected:
    bool onF5() override
    {
        confirm();
        return true;
    }
    // Sees a key before the edit does, so the value tested is the one before this key. With 1.200
    // in the box a key press brings the message; Enter stops there, while Backspace goes on to the
    // edit so the number can be corrected. Enter on a valid rate confirms and is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Edit1 && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (Edit1->value() > 1) {
                ui::messageBox(QStringLiteral("折扣率不能大于1！"), ui::kCaptionInfo, ui::Icon::Information);
                Edit1->setFocus();
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
            } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                confirm();
                return true;
            }
        }
        return FormBase::eventFilter(watched, event);
    }

private:
    // Tests the limit again because the button and F5 get here without passing the event filter.
    void confirm()
    {
        if (Edit1->value() > 1) {
            ui::messageBox(QStringLiteral("折扣率不能大于1！"), ui::kCaptionInfo, ui::Icon::Information);
            Edit1->setFocus();
            return;
        }
        accept();
    }
};

}   // namespace

// No value means the operator left the dialog, which is different from 1.0, a confirmed rate
// without discount.
std::optional<double> askDocumentDiscount(QWidget* parent)
{
    TF_bdzk dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Edit1->value();
}

// ---- TF_S_XS -------------------------------------------------------------------------------

TF_S_XS::TF_S_XS(QWidget* parent)
    : documents::DocumentForm(QStringLiteral("F_S_XS"), QStringLiteral("商品销售"), docs::FormKind::Sale,
                              docs::PacketLayout::Lines, parent, sales::saleTools()),
      XSDD_ID(orderSource), Temp_id(temporarySource)
{
    // Comes first because it creates the customer row and the boxes that the rest of the
    // constructor fills, locks and connects.
    buildHead();
    using namespace documents::money;
    addMoneyPanel(
        {{amount("应收金额：", AdvEdit_ysje, "AdvEdit_ysje", Entry::Shown),
          amount("实收金额：", AdvEdit_ssje, "AdvEdit_ssje", Entry::Typed),
          amount("优惠金额：", AdvEdit_yhje, "AdvEdit_yhje", Entry::Typed),
          amount("欠款金额：", AdvEdit_qkje, "AdvEdit_qkje", Entry::Shown)},
         {check(CheckBox_yfk, "CheckBox_yfk", "扣除预付款："), amount({}, AdvEdit_yfk, "AdvEdit_yfk", Entry::Shown),
          text("发票号：", AdvEdit_fp, "AdvEdit_fp"), text("备注：", AdvEdit_bz, "AdvEdit_bz", 3)},
         {group([this](QWidget* panel) { return buildCourier(panel); }, 8)}});
    // Sets N_Bdzk and N_Kdxx, which are used further down for the price right and the courier
    // panel.
    buildCommands();

    setAmounts(documents::DocumentAmounts::Mode::Prepayment);
    amounts()->focusReceived = [this] { AdvEdit_ssje->setFocus(); };
    setLineColumns(lineColumns());
    // The row counts from 0 and the record number from 1, so row 0 becomes record 1.
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int row) {
        lines().setRecNo(row + 1);
        changeLine();
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        onF10();
    });
    addCellButton(QStringLiteral("dj"), QStringLiteral("…"), [this](int row) { choosePrice(row); });

    // Opening: the lists, the stored choices, the default customer.
    AdvComboBox_ck->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    documents::loadPaymentMethods(AdvComboBox_fkfs, Settlement_qk, documents::CreditSide::Sale);
    Load_Kdxx(AdvComboBox_Kdmc);
    // The header carries one warehouse for the whole document, so the box must not change under
    // lines already picked from it.
    lockWarehouseWhileLines(AdvComboBox_ck);
    rememberChoices({AdvComboBox_ck, AdvComboBox_fkfs});
    rememberEmployee(AdvComboBox_jbr);
    // Without a stored entry the courier panel is shown. The tick is set before the toggled signal
    // is connected, so restoring the choice does not write it back to the ini file.
    const bool courierShown = IniFile::sysSetup().readBool(formName(), QStringLiteral("RzGroupBox7"), true);
    RzGroupBox7->setVisible(courierShown);
    N_Kdxx->setChecked(courierShown);
    SelectKH(QString());
    // The payment box was filled before its signal is connected, so the model gets the starting
    // method here.
    amounts()->paymentMethodChosen(creditMethod());

    // Rights 2 (prices and the document discount) and 36 (the date).
    const bool prices = HasRight(rights::ChangeSalePrice);
    N_Bdzk->setEnabled(prices);
    discountBox()->setReadOnly(!prices);
    DateTimePicker_djrq->setEnabled(HasRight(rights::ChangeSaleDate));

    connect(AdvComboBox_fkfs, &QComboBox::currentIndexChanged, this, [this] {
        amounts()->paymentMethodChosen(creditMethod());
        showAmounts();
    });
    followTypedAmounts(AdvEdit_ssje, AdvEdit_yhje, [this] { showAmounts(); });
    // clicked comes from the operator and not from setChecked, so a tick set by code does not come
    // back in as a choice of his.
    connect(CheckBox_yfk, &QCheckBox::clicked, this, [this](bool ticked) {
        amounts()->setPrepaymentTicked(ticked);
        showAmounts();
    });
    connect(AdvComboBox_Kdmc, &QComboBox::currentIndexChanged, this, [this] { courierChosen(); });
    connect(Button_Kdxx, &QPushButton::clicked, this, [this] { addCourier(); });
    connect(N_Kdxx, &QAction::toggled, this, [this](bool shown) {
        RzGroupBox7->setVisible(shown);
        IniFile ini = IniFile::sysSetup();
        ini.writeBool(formName(), QStringLiteral("RzGroupBox7"), shown);
    });
    connect(this, &DocumentForm::linesChanged, this, [this] { showAmounts(); });
    // The chain ends at the button found by its object name; findChild gives null if there is none
    // with that name.
    setEnterChain({AdvEdit_ssje, AdvEdit_yhje, AdvComboBox_jbr, AdvComboBox_fkfs, AdvEdit_bz},
                  findChild<QPushButton*>(QStringLiteral("Button1")));
    showAmounts();
}

// Creates the head's widgets and then places them in rows. The members are filled through
// reference arguments of the helpers, so a box may be used after the helper that makes it has run,
// not before.
void TF_S_XS::buildHead()
{
    QWidget* head = headPanel();
    m_customerRow = sales::makeCustomerRow(head, QStringLiteral("查找客户"),
                                           [this](const QString& id) { SelectKH(id); });
    m_customerRow.into(AdvEdit_khmc, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk);
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"), {}, true);
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    const sales::SaleTerms terms = sales::makeSaleTerms(head, AdvComboBox_jbr, AdvComboBox_fkfs, CheckBox_hk,
                                                        DateTimePicker_hkrq, &Settlement_qk);
    const sales::CustomerDetails details = sales::makeCustomerDetails(
        head, {.hideText = QStringLiteral("隐藏详细信息")}, AdvEdit_khlx, AdvEdit_khbz, AdvEdit_kh_ywy);
    RzGroupBox6 = details.group;
    // The handlers look up RzGroupBox6 and AdvEdit_khmc through the form when they run, so they
    // follow the members and not a copied text.
    Button_khxx = sales::makeCustomerDetailsButton(
        head, [this] { RzGroupBox6->show(); }, [this] { return AdvEdit_khmc->text(); });
    auto* g = new QGridLayout(head);
    forms::addRows(
        g, head,
        {m_customerRow.cells() << forms::Cell(Button_khxx),
         {{"联系地址：", AdvEdit_lxdz, 4}, {"单据日期：", DateTimePicker_djrq}, {CheckBox_hk}, {DateTimePicker_hkrq}},
         {{"出货仓库：", AdvComboBox_ck},
          forms::Cell::gap(),
          {"经办人：", terms.employee},
          {"付款方式：", terms.payment}},
         {{RzGroupBox6, 10}}});
    documents::stretchHeadColumns(g);
    connect(details.hide, &QPushButton::clicked, RzGroupBox6, &QWidget::hide);
}

// Called while the money panel is being put together, which is why RzGroupBox7 already exists when
// the constructor reads its stored visibility.
QWidget* TF_S_XS::buildCourier(QWidget* panel)
{
    RzGroupBox7 = new QGroupBox(QStringLiteral("快递信息"), panel);
    RzGroupBox7->setObjectName(QStringLiteral("RzGroupBox7"));
    AdvComboBox_Kdmc = makeComboBox(RzGroupBox7, QStringLiteral("AdvComboBox_Kdmc"));
    AdvEdit_Kdlxr = makeEdit(RzGroupBox7, QStringLiteral("AdvEdit_Kdlxr"));
    AdvEdit_Kdlxdh = makeEdit(RzGroupBox7, QStringLiteral("AdvEdit_Kdlxdh"), {}, true);
    AdvEdit_Kdje = documents::money::amountBox(RzGroupBox7, "AdvEdit_Kdje", documents::money::Entry::Typed);
    AdvEdit_Kddh = makeEdit(RzGroupBox7, QStringLiteral("AdvEdit_Kddh"));
    Button_Kdxx = makeButton(RzGroupBox7, QStringLiteral("Button_Kdxx"), QStringLiteral("+"),
                             QStringLiteral("增加快递或物流"));
    Button_Kdxx->setMaximumWidth(30);
    auto* note = new QLabel(
        QStringLiteral("快递费用会算到本单的成本中；保存后也可以在销售查询中右击鼠标修改快递信息。"), RzGroupBox7);
    note->setWordWrap(true);
    forms::addRows(
        new QGridLayout(RzGroupBox7), RzGroupBox7,
        {{{"快递名称：", AdvComboBox_Kdmc}, {Button_Kdxx}, {"联系人：", AdvEdit_Kdlxr}, {"联系电话：", AdvEdit_Kdlxdh}},
         {{"快递费用：", AdvEdit_Kdje}, forms::Cell::gap(), {"快递单号：", AdvEdit_Kddh}, {note, 2}}});
    return RzGroupBox7;
}

// 打印单据 and 其它操作 beside the line buttons; the same menu on the grid.
void TF_S_XS::buildCommands()
{
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印单据"));
    Button_Other = makeButton(this, QStringLiteral("Button_Other"), QStringLiteral("其它操作"));
    // The commands are matched by position: add, change, delete, document discount, print,
    // customer details. The menu returned is the one extended below.
    PopupMenu1 = sales::addLineCommands(this, Button_Other, Button_Print,
                                        {[this] { addLine(); }, [this] { changeLine(); }, [this] { onF10(); },
                                         [this] { documentDiscount(); }, [this] { printBeforeSaving(); },
                                         [this] { Button_khxx->showMenu(); }},
                                        &N_Bdzk);
    N_Kdxx = PopupMenu1->addAction(QStringLiteral("本单快递信息"));
    N_Kdxx->setCheckable(true);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("打开临时保存单"), this, [this] { openTemporary(); });
    PopupMenu1->addAction(QStringLiteral("打开销售订单"), this, [this] { openOrder(); });
    PopupMenu1->addAction(QStringLiteral("保    存"), this, [this] { save(); });
}

bool TF_S_XS::creditMethod() const { return documents::creditMethodChosen(AdvComboBox_fkfs, Settlement_qk); }

// Shows and does not calculate: a new amount has to be put into amounts() first, then this is
// called.
void TF_S_XS::showAmounts()
{
    documents::money::show(*amounts(), {AdvEdit_ysje, AdvEdit_ssje, AdvEdit_yhje, AdvEdit_qkje});
    documents::money::showPrepayment(*amounts(), CheckBox_yfk, AdvEdit_yfk);
}

// Takes over everything of the customer that the sale depends on. If none is found, the price
// level is 0, the discount 1 and the credit limit zero, so nothing of the customer before lingers.
// loadSource calls it before setting its own employee, because this call hands the employee box to
// showCustomer.
void TF_S_XS::SelectKH(const QString& customerId)
{
    m_customer = sales::loadCustomer(customerId);
    const sales::Customer& c = m_customer;
    KhID = c.id;
    sales::showCustomer(m_customerRow, c, AdvComboBox_jbr);
    lxdz = c.address;
    AdvEdit_lxdz->setText(c.address);
    AdvEdit_khbz->setText(c.remark);
    AdvEdit_khlx->setText(c.typeName);
    AdvEdit_kh_ywy->setText(c.salesman);
    khmrsj = c.found ? c.priceLevel : 0;
    xszk = c.found ? c.discount : 1;
    C_Xyed = c.found ? c.creditLimit : Currency();
    // Three decimals, as in the line's rate column: 0.95 is shown as 0.950.
    discountBox()->setText(QString::number(xszk, 'f', 3));
    // A negative balance is money the customer has with the shop: at -200 the deduction is
    // offered, at 0 or 150 it is not. The tick is then taken off, so a choice made for one
    // customer is not carried to another.
    amounts()->setPrepaymentAvailable(c.balance < Currency(), sales::balanceShown(c));
    amounts()->setPrepaymentTicked(false);
    showAmounts();
}

// Turns a row from any source into a document line. Fields the row lacks are left out, so rows of
// different queries fit.
void TF_S_XS::Update_CDS(DataSet& row)
{
    QHash<QString, Value> v;
    for (const char* f :
         {"P_ID", "P_Name", "T_P_Unit", "dj", "sl", "dzl", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "P_Brand"}) {
        const QString name = QString::fromLatin1(f);
        if (row.hasField(name)) v.insert(name, row.fieldByName(name).value());
    }
    // A missing or null rate becomes 1.0 before the amount is worked out: a price of 100, quantity
    // 2 and no rate go to lineAmount as 100, 2 and 1.0. A zje in the row itself is not used.
    if (v.value(QStringLiteral("dzl")).isNull()) v.insert(QStringLiteral("dzl"), 1.0);
    v.insert(
        QStringLiteral("zje"),
        docs::lineAmount(v.value(QStringLiteral("dj")), v.value(QStringLiteral("sl")), v.value(QStringLiteral("dzl"))));
    appendLine(v);
}

void TF_S_XS::addLine()
{
    if (AdvComboBox_ck->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    // The customer's price level and discount go along, so the customer should be selected before
    // goods are picked. The last value is true when the operator may not change prices.
    sales::pickGoodsInStock(
        this,
        {AdvComboBox_ck->currentText(), AdvEdit_khmc->text(), KhID, khmrsj, xszk, !HasRight(rights::ChangeSalePrice)},
        [this](DataSet& row) { Update_CDS(row); });
}

void TF_S_XS::serialEntered(const QString& serial)
{
    DataSet found;
    if (!sales::findSerialInStock(AdvComboBox_ck, serialBox(), serial, &found)) return;
    // The price for the customer's level replaces the one found with the stock. It has to be in
    // the row before Update_CDS, which works out the line amount from dj.
    const Currency price = sales::levelPrice(found, khmrsj, KhID, found.fieldByName(QStringLiteral("P_ID")).asString());
    found.edit();
    found.setValue(QStringLiteral("dj"), price.toDouble());
    found.post();
    Update_CDS(found);
    serialBox()->setFocus();
    serialBox()->selectAll();
}

// The price right is asked at each call, not remembered from the opening of the form.
void TF_S_XS::changeLine() { sales::changeGridLine(this, grid(), lines(), HasRight(rights::ChangeSalePrice)); }

void TF_S_XS::choosePrice(int row)
{
    sales::choosePriceOfRow(this, lines(), row, KhID, HasRight(rights::ChangeSalePrice));
}

void TF_S_XS::documentDiscount()
{
    sales::askAndApplyDocumentDiscount(this, [] { return TestRight(rights::ChangeSalePrice); });
}

void TF_S_XS::courierChosen()
{
    // Index 0 and no selection both count as no courier, the same test headerValues uses before it
    // sends courier data.
    if (AdvComboBox_Kdmc->currentIndex() <= 0) {
        AdvEdit_Kdlxr->clear();
        AdvEdit_Kdlxdh->clear();
        AdvEdit_Kdje->setText(QStringLiteral("0.00"));
        return;
    }
    DataSet d;
    if (!Select_SQL(QStringLiteral("select Kdxx_Lxr, Kdxx_Lxdh, Kdxx_Dj from Kdxx where Kdxx_Mc=")
                        + sql::quote(AdvComboBox_Kdmc->currentText()),
                    d)
        || d.isEmpty())
        return;
    d.first();
    AdvEdit_Kdlxr->setText(d.fieldByName(QStringLiteral("Kdxx_Lxr")).asString());
    AdvEdit_Kdlxdh->setText(d.fieldByName(QStringLiteral("Kdxx_Lxdh")).asString());
    AdvEdit_Kdje->setText(d.fieldByName(QStringLiteral("Kdxx_Dj")).asCurrency().toFixed(2));
}

void TF_S_XS::addCourier()
{
    // The editor is created by its registered name and may be null; the unique_ptr deletes it on
    // each way out.
    std::unique_ptr<FormBase> editor(createForm(QStringLiteral("TF_KdxxAdd")));
    if (!editor) {
        tellFormMissing(QStringLiteral("TF_KdxxAdd"));
        return;
    }
    editor->setProperty("Tag", 0);
    if (editor->exec() != QDialog::Accepted) return;
    // The courier just added is the branch's newest.
    DataSet d;
    // The editor does not hand back what was saved, so the highest ID of this branch is read
    // instead.
    if (!Select_SQL(QStringLiteral("select top 1 Kdxx_Mc from Kdxx where Chain_ID=") + sql::quote(pub().Chain_ID)
                        + QStringLiteral(" order by ID desc"),
                    d)
        || d.isEmpty())
        return;
    d.first();
    const QString name = d.fieldByName(QStringLiteral("Kdxx_Mc")).asString().trimmed();
    if (AdvComboBox_Kdmc->findText(name) < 0) AdvComboBox_Kdmc->addItem(name);
    AdvComboBox_Kdmc->setCurrentIndex(AdvComboBox_Kdmc->findText(name));
    // Setting the index gives no signal when that entry was already selected, so the details are
    // loaded explicitly.
    courierChosen();
}

// The base checks stay in front, and the sale adds customer, warehouse, employee and payment
// method.
QList<documents::DocumentForm::SaveCheck> TF_S_XS::saveChecks()
{
    return DocumentForm::saveChecks()
        + QList<SaveCheck>{{[this] { return !KhID.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc},
                           chosen(Choice::Warehouse, AdvComboBox_ck),
                           chosen(Choice::Employee, AdvComboBox_jbr),
                           chosen(Choice::Payment, AdvComboBox_fkfs)};
}

bool TF_S_XS::mayPost() const { return HasRight(rights::SaveSale); }

// These are the captions given to addMoneyPanel, full-width colon included; a caption changed
// there has to be changed here too.
QStringList TF_S_XS::hintCaptions() const
{
    return {QStringLiteral("应收金额："), QStringLiteral("实收金额："), QStringLiteral("优惠金额："),
            QStringLiteral("欠款金额：")};
}

// The balance is the one loaded with the customer, so a payment booked elsewhere since then counts
// after the customer is selected again.
bool TF_S_XS::CheckXyed() { return sales::creditLimitAllows(C_Xyed, m_customer.balance, amounts()->owing()); }

bool TF_S_XS::beforePost() { return CheckXyed(); }

// The layout chosen here and the keys filled in headerValues belong together, and the same flag
// decides both.
docs::PacketLayout TF_S_XS::headerLayout(bool temporary) const
{
    return temporary ? docs::PacketLayout::TempHeader : docs::PacketLayout::SaleHeader;
}

QHash<QString, Value> TF_S_XS::headerValues(bool temporary) const
{
    const PublicState& p = pub();
    QHash<QString, Value> v{{"ckmc", AdvComboBox_ck->currentText()},
                            {"ygmc", AdvComboBox_jbr->currentText()},
                            {"fkfs", AdvComboBox_fkfs->currentText()},
                            {"bz", AdvEdit_bz->text()},
                            {"U_name", p.U_Name},
                            {"Chain_ID", p.Chain_ID},
                            {"u_id", p.Uses_ID},
                            {"Print", false}};
    // A parked sale carries no amounts or courier data, and returns before they are read. Its key
    // is Ghs_id where the sale's is ghs_id; QHash tells the two apart.
    if (temporary) {
        v.insert(QStringLiteral("Ghs_id"), KhID);
        v.insert(QStringLiteral("Ghs_Name"), AdvEdit_khmc->text());
        // The time is added to the date, so the text ends in something like 14:07. loadSource cuts
        // the date back to ten characters when reading.
        v.insert(QStringLiteral("rq"),
                 dateText(DateTimePicker_djrq) + QTime::currentTime().toString(QStringLiteral(" hh:mm")));
        v.insert(QStringLiteral("DD_ID"), XSDD_ID);
        // The same 4 is given to setKind in openTemporary, so the number has to change in both
        // places.
        v.insert(QStringLiteral("zt"), 4);
        v.insert(QStringLiteral("old_id"), Temp_id);
        return v;
    }
    const documents::DocumentAmounts& a = *amounts();
    const bool courier = AdvComboBox_Kdmc->currentIndex() > 0;
    v.insert(QStringLiteral("ghs_id"), KhID);
    v.insert(QStringLiteral("Ghs_Name"), AdvEdit_khmc->text());
    v.insert(QStringLiteral("rq"), dateText(DateTimePicker_djrq));
    // A reopened parked sale goes before an order: the order's number is sent when Temp_id is
    // empty.
    v.insert(QStringLiteral("old_id"), Temp_id.isEmpty() ? XSDD_ID : Temp_id);
    v.insert(QStringLiteral("yfje"), a.due());
    v.insert(QStringLiteral("sfje"), a.received());
    v.insert(QStringLiteral("yhje"), a.discount());
    v.insert(QStringLiteral("yfk"), a.deducted());
    v.insert(QStringLiteral("InvoiceNO"), AdvEdit_fp->text());
    // A repayment date makes sense with a debt, so it is left empty when nothing is owing,
    // whatever the date box shows.
    v.insert(QStringLiteral("HK_Date_Time"), a.owing() == Currency() ? QString() : dateText(DateTimePicker_hkrq));
    // Name, cost and number depend on the same test, so a cost or number typed without a courier
    // is not sent.
    v.insert(QStringLiteral("Kdmc"), courier ? AdvComboBox_Kdmc->currentText() : QString());
    v.insert(QStringLiteral("kdje"), courier ? AdvEdit_Kdje->money() : Currency());
    v.insert(QStringLiteral("kddh"), courier ? AdvEdit_Kddh->text() : QString());
    return v;
}

int TF_S_XS::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    // Header and lines go by position, first and second packet. The number pointer must not be
    // null.
    return s._Server->Save_PfXs(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

void TF_S_XS::printPosted(const QString& number) { Print_Xsck_Cx(number, false); }

void TF_S_XS::afterPosted() { Send_KhSms(); }

// Reads the customer and the amounts from the sheet itself, so it has to run while the posted sale
// is still shown, before nextSheet resets them. Nothing is sent when khxf_sms is off.
void TF_S_XS::Send_KhSms()
{
    const PublicState& p = pub();
    if (!p.khxf_sms) return;
    Thyxx_SMS sms;
    sms.hymc = sms.khmc = AdvEdit_khmc->text();
    sms.lxdh = AdvEdit_lxdh->text();
    sms.ysje = amounts()->due();
    sms.ssje = amounts()->received();
    sms.yhje = amounts()->discount();
    sms.qkje = amounts()->owing();
    sms.SMS_nr = p.khxf_nr;
    sms.Sms_lx = QStringLiteral("客户消费");
    sms.Send_zt = true;
    SMS_Send_ts(sms);
}

void TF_S_XS::nextSheet()
{
    DocumentForm::nextSheet();
    DateTimePicker_djrq->setDate(QDate::currentDate());
    DateTimePicker_hkrq->setDate(QDate::currentDate().addMonths(1));
    CheckBox_hk->setChecked(false);
    AdvEdit_fp->clear();
    AdvEdit_bz->clear();
    // The typed discount is not part of the customer data, so it is reset here. SelectKH comes
    // last: it resets price level, discount and prepayment and shows the amounts again.
    amounts()->discountTyped(Currency());
    selectDefaultEmployee(AdvComboBox_jbr);
    SelectKH(QString());
}

TPrintck TF_S_XS::printRecord() const
{
    const documents::DocumentAmounts& a = *amounts();
    TPrintck r;
    r.khid = KhID;
    r.khmc = AdvEdit_khmc->text();
    r.lxr = AdvEdit_lxr->text();
    r.lxdh = AdvEdit_lxdh->text();
    r.lxdz = lxdz;
    r.djrq = dateText(DateTimePicker_djrq);
    r.ckmc = AdvComboBox_ck->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.yfk = a.deducted();
    // A deducted prepayment uses up the customer's credit just as a debt does. With a balance of
    // -200, 500 due, 200 deducted and 300 received, owing is 0 and 200 is passed on as the change.
    r.khqk = sales::balanceAfterText(m_customer, a.owing() + a.deducted());
    r.fkfs = AdvComboBox_fkfs->currentText();
    r.jrrq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.bz = AdvEdit_bz->text();
    r.czy = pub().U_Name;
    r.yfje = a.due();
    r.sfje = a.received();
    r.yhje = a.discount();
    r.qkje = a.owing();
    r.fph = AdvEdit_fp->text();
    r.Kdmc = AdvComboBox_Kdmc->currentText();
    r.Kddh = AdvEdit_Kddh->text();
    return r;
}

// Prints from the boxes and lines on the screen, so the sheet need not be saved; after posting,
// printPosted goes by the document number instead.
void TF_S_XS::printBeforeSaving()
{
    if (lines().isEmpty()) return;
    Print_Xsck(printRecord(), lines(), true);
}

// Fills the sheet from the record the list stands on, a parked sale or an order. The customer
// comes first, because SelectKH resets discount, prepayment and address, and the document's own
// choices must be laid over that.
void TF_S_XS::loadSource(DataSet& row, bool order)
{
    auto s = [&](const char* f) { return row.fieldByName(QString::fromLatin1(f)).asString(); };
    const QString number = s("id");
    SelectKH(s("Provide_id"));
    // The first ten characters are the date, without the time a parked sale has behind it. If they
    // don't form a date, the picker keeps its value.
    const QDate date = QDate::fromString(s("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    // A name no longer in its list leaves the box without a selection, so the operator has to
    // choose again.
    selectText(AdvComboBox_ck, s("W_Name"));
    selectText(AdvComboBox_jbr, s("Personnel_Name"));
    selectText(AdvComboBox_fkfs, s("Settlement"));
    AdvEdit_bz->setText(s("dj_bz"));
    if (order) {
        // The order's yfje is its deposit, which the customer has already paid, so it is entered
        // as received.
        amounts()->receivedTyped(row.fieldByName(QStringLiteral("yfje")).asCurrency());
        showAmounts();
    }
    DataSet source;
    if (!Select_SQL(sales::sourceLinesSql(number, true), source)) return;
    lines().emptyDataSet();
    // Each line passes through Update_CDS, so its amount is worked out again from price, quantity
    // and rate.
    for (source.first(); !source.eof(); source.next()) Update_CDS(source);
    // The number is kept according to its source, and headerValues later sends it with the sale.
    if (order) XSDD_ID = number;
    else Temp_id = number;
}

void TF_S_XS::openTemporary()
{
    if (!TestRight(rights::ChooseTemporarySale)) return;
    TF_Temp_dj list(this);
    list.setKind(4);
    if (list.exec() != QDialog::Accepted || list.CDS_Ddcx.isEmpty()) return;
    // The chosen record is read straight from the dialog's data set, so loading has to finish
    // while the dialog object still exists.
    loadSource(list.CDS_Ddcx, false);
}

void TF_S_XS::openOrder()
{
    if (!TestRight(rights::ImportOrderIntoSale)) return;
    TF_S_DD orders(this);
    // Must come before exec: in import mode the order form offers its query page, and selling an
    // order there closes it with OK, the result tested next.
    orders.setImportMode();
    if (orders.exec() != QDialog::Accepted || orders.CDS_Ddcx.isEmpty()) return;
    loadSource(orders.CDS_Ddcx, true);
}

}   // namespace qm
