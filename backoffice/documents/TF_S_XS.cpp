#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/TF_S_DD.h"
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/documents/SaleParts.h"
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

using sales::amountBox;

} // namespace

// ---- TF_bdzk -------------------------------------------------------------------------------

namespace {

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

} // namespace

std::optional<double> askDocumentDiscount(QWidget* parent)
{
    TF_bdzk dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Edit1->value();
}

// ---- TF_S_XS -------------------------------------------------------------------------------

TF_S_XS::TF_S_XS(QWidget* parent)
    : documents::DocumentForm(QStringLiteral("F_S_XS"), QStringLiteral("商品销售"), docs::FormKind::Sale,
                              docs::PacketLayout::Lines, parent),
      XSDD_ID(orderSource), Temp_id(temporarySource)
{
    serialBox()->setObjectName(QStringLiteral("AdvEdit_ch"));
    serialBox()->setToolTip(QStringLiteral("可以快速使用序列号输入"));
    discountBox()->setObjectName(QStringLiteral("AdvEdit_dzl"));
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("整单折扣(F3)：")) l->setText(QStringLiteral("本单折扣(F3)："));

    QWidget* head = headPanel();
    auto* g = new QGridLayout(head);
    m_customerRow = sales::makeCustomerRow(head, g, QStringLiteral("查找客户"), [this](const QString& id) { SelectKH(id); });
    AdvEdit_khmc = m_customerRow.name;
    AdvEdit_lxdh = m_customerRow.phone;
    AdvEdit_lxr = m_customerRow.linkman;
    Label_khqk = m_customerRow.balanceLabel;
    AdvEdit_khqk = m_customerRow.balance;
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"), {}, true);
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(head, QStringLiteral("AdvComboBox_fkfs"));
    CheckBox_hk = makeCheckBox(head, QStringLiteral("CheckBox_hk"), QStringLiteral("还款日期"));
    DateTimePicker_hkrq = makeDateEdit(head, QStringLiteral("DateTimePicker_hkrq"), QDate::currentDate().addMonths(1));
    DateTimePicker_hkrq->setEnabled(false);
    g->addWidget(label(head, QStringLiteral("联系地址：")), 1, 0);
    g->addWidget(AdvEdit_lxdz, 1, 1, 1, 4);
    g->addWidget(label(head, QStringLiteral("单据日期：")), 1, 5);
    g->addWidget(DateTimePicker_djrq, 1, 6);
    g->addWidget(CheckBox_hk, 1, 7);
    g->addWidget(DateTimePicker_hkrq, 1, 8);
    g->addWidget(label(head, QStringLiteral("出货仓库：")), 2, 0);
    g->addWidget(AdvComboBox_ck, 2, 1);
    g->addWidget(label(head, QStringLiteral("经办人：")), 2, 3);
    g->addWidget(documents::withButton(AdvComboBox_jbr, documents::makeAddEmployeeButton(head, AdvComboBox_jbr)), 2, 4);
    g->addWidget(label(head, QStringLiteral("付款方式：")), 2, 5);
    g->addWidget(documents::withButton(AdvComboBox_fkfs, documents::makeAddPaymentMethodButton(
                                                             head, AdvComboBox_fkfs, &Settlement_qk, documents::CreditSide::Sale)),
                 2, 6);
    RzGroupBox6 = new QGroupBox(QStringLiteral("客户详细信息"), head);
    RzGroupBox6->setObjectName(QStringLiteral("RzGroupBox6"));
    auto* details = new QHBoxLayout(RzGroupBox6);
    AdvEdit_khlx = makeEdit(RzGroupBox6, QStringLiteral("AdvEdit_khlx"), {}, true);
    AdvEdit_khbz = makeEdit(RzGroupBox6, QStringLiteral("AdvEdit_khbz"), {}, true);
    AdvEdit_kh_ywy = makeEdit(RzGroupBox6, QStringLiteral("AdvEdit_kh_ywy"), {}, true);
    auto* hide = new QPushButton(QStringLiteral("隐藏详细信息"), RzGroupBox6);
    hide->setAutoDefault(false);
    for (auto [caption, edit] : {std::pair{"客户类型：", AdvEdit_khlx}, {"备注：", AdvEdit_khbz}, {"业务员：", AdvEdit_kh_ywy}}) {
        details->addWidget(label(RzGroupBox6, QString::fromUtf8(caption)));
        details->addWidget(edit);
    }
    details->addWidget(hide);
    RzGroupBox6->hide();
    g->addWidget(RzGroupBox6, 3, 0, 1, 10);
    Button_khxx = sales::makeCustomerDetailsButton(head, [this] { RzGroupBox6->show(); }, [this] { return AdvEdit_khmc->text(); });
    g->addWidget(Button_khxx, 0, 9);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 1);
    g->setColumnStretch(6, 1);
    g->setColumnStretch(8, 1);

    // The money and the courier, between the lines and the save buttons.
    auto* money = new QWidget(this);
    money->setObjectName(QStringLiteral("RzPanel3"));
    auto* m = new QGridLayout(money);
    AdvEdit_ysje = amountBox(money, "AdvEdit_ysje", true);
    AdvEdit_ssje = amountBox(money, "AdvEdit_ssje", false);
    AdvEdit_yhje = amountBox(money, "AdvEdit_yhje", false);
    AdvEdit_qkje = amountBox(money, "AdvEdit_qkje", true);
    CheckBox_yfk = makeCheckBox(money, QStringLiteral("CheckBox_yfk"), QStringLiteral("扣除预付款："));
    AdvEdit_yfk = amountBox(money, "AdvEdit_yfk", true);
    AdvEdit_fp = makeEdit(money, QStringLiteral("AdvEdit_fp"));
    AdvEdit_bz = makeEdit(money, QStringLiteral("AdvEdit_bz"));
    m->addWidget(label(money, QStringLiteral("应收金额：")), 0, 0);
    m->addWidget(AdvEdit_ysje, 0, 1);
    m->addWidget(label(money, QStringLiteral("实收金额：")), 0, 2);
    m->addWidget(AdvEdit_ssje, 0, 3);
    m->addWidget(label(money, QStringLiteral("优惠金额：")), 0, 4);
    m->addWidget(AdvEdit_yhje, 0, 5);
    m->addWidget(label(money, QStringLiteral("欠款金额：")), 0, 6);
    m->addWidget(AdvEdit_qkje, 0, 7);
    m->addWidget(CheckBox_yfk, 1, 0);
    m->addWidget(AdvEdit_yfk, 1, 1);
    m->addWidget(label(money, QStringLiteral("发票号：")), 1, 2);
    m->addWidget(AdvEdit_fp, 1, 3);
    m->addWidget(label(money, QStringLiteral("备注：")), 1, 4);
    m->addWidget(AdvEdit_bz, 1, 5, 1, 3);
    RzGroupBox7 = new QGroupBox(QStringLiteral("快递信息"), money);
    RzGroupBox7->setObjectName(QStringLiteral("RzGroupBox7"));
    auto* k = new QGridLayout(RzGroupBox7);
    AdvComboBox_Kdmc = makeComboBox(RzGroupBox7, QStringLiteral("AdvComboBox_Kdmc"));
    AdvEdit_Kdlxr = makeEdit(RzGroupBox7, QStringLiteral("AdvEdit_Kdlxr"));
    AdvEdit_Kdlxdh = makeEdit(RzGroupBox7, QStringLiteral("AdvEdit_Kdlxdh"), {}, true);
    AdvEdit_Kdje = amountBox(RzGroupBox7, "AdvEdit_Kdje", false);
    AdvEdit_Kddh = makeEdit(RzGroupBox7, QStringLiteral("AdvEdit_Kddh"));
    Button_Kdxx = new QPushButton(QStringLiteral("+"), RzGroupBox7);
    Button_Kdxx->setObjectName(QStringLiteral("Button_Kdxx"));
    Button_Kdxx->setAutoDefault(false);
    Button_Kdxx->setToolTip(QStringLiteral("增加快递或物流"));
    Button_Kdxx->setMaximumWidth(30);
    k->addWidget(label(RzGroupBox7, QStringLiteral("快递名称：")), 0, 0);
    k->addWidget(AdvComboBox_Kdmc, 0, 1);
    k->addWidget(Button_Kdxx, 0, 2);
    k->addWidget(label(RzGroupBox7, QStringLiteral("联系人：")), 0, 3);
    k->addWidget(AdvEdit_Kdlxr, 0, 4);
    k->addWidget(label(RzGroupBox7, QStringLiteral("联系电话：")), 0, 5);
    k->addWidget(AdvEdit_Kdlxdh, 0, 6);
    k->addWidget(label(RzGroupBox7, QStringLiteral("快递费用：")), 1, 0);
    k->addWidget(AdvEdit_Kdje, 1, 1);
    k->addWidget(label(RzGroupBox7, QStringLiteral("快递单号：")), 1, 3);
    k->addWidget(AdvEdit_Kddh, 1, 4);
    auto* note = label(RzGroupBox7, QStringLiteral("快递费用会算到本单的成本中；保存后也可以在销售查询中右击鼠标修改快递信息。"));
    note->setWordWrap(true);
    k->addWidget(note, 1, 5, 1, 2);
    m->addWidget(RzGroupBox7, 2, 0, 1, 8);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(outer->count() - 1, money);

    // 打印单据 and 其它操作 beside the line buttons.
    Button_Print = new QPushButton(QStringLiteral("打印单据"), this);
    Button_Print->setObjectName(QStringLiteral("Button_Print"));
    Button_Print->setAutoDefault(false);
    Button_Other = new QPushButton(QStringLiteral("其它操作"), this);
    Button_Other->setObjectName(QStringLiteral("Button_Other"));
    Button_Other->setAutoDefault(false);
    if (auto* tools = qobject_cast<QHBoxLayout*>(outer->itemAt(1)->layout())) {
        tools->addWidget(Button_Other);
        tools->addWidget(Button_Print);
    }
    PopupMenu1 = sales::makeLineMenu(this, grid(),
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
    Button_Other->setMenu(PopupMenu1);
    documents::useAsContextMenu(grid(), PopupMenu1);

    setAmounts(documents::DocumentAmounts::Mode::Prepayment);
    amounts()->focusReceived = [this] { AdvEdit_ssje->setFocus(); };
    setLineColumns({{"P_ID", "商品编码", 80, true, {}, FooterKind::Count},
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
                    {"sc", "删除", 40, true}});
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
    lockWarehouseWhileLines(AdvComboBox_ck);
    rememberChoices({AdvComboBox_ck, AdvComboBox_fkfs});
    if (pub().Ht_Myyg.isEmpty()) rememberChoices({AdvComboBox_jbr});
    else connect(AdvComboBox_jbr, &QComboBox::currentIndexChanged, this, [this] { saveLastChoices({AdvComboBox_jbr}); });
    selectDefaultEmployee(AdvComboBox_jbr);
    const bool courierShown = IniFile::sysSetup().readBool(formName(), QStringLiteral("RzGroupBox7"), true);
    RzGroupBox7->setVisible(courierShown);
    N_Kdxx->setChecked(courierShown);
    SelectKH(QString());
    amounts()->paymentMethodChosen(creditMethod());

    // Rights 2 (prices and the document discount) and 36 (the date).
    const bool prices = HasRight(rights::ChangeSalePrice);
    N_Bdzk->setEnabled(prices);
    discountBox()->setReadOnly(!prices);
    DateTimePicker_djrq->setEnabled(HasRight(rights::ChangeSaleDate));

    connect(hide, &QPushButton::clicked, RzGroupBox6, &QWidget::hide);
    connect(CheckBox_hk, &QCheckBox::toggled, DateTimePicker_hkrq, &QWidget::setEnabled);
    connect(AdvComboBox_fkfs, &QComboBox::currentIndexChanged, this, [this] {
        amounts()->paymentMethodChosen(creditMethod());
        showAmounts();
    });
    connect(AdvEdit_ssje, &QLineEdit::textEdited, this, [this] {
        amounts()->receivedTyped(Currency::fromDouble(AdvEdit_ssje->value()));
        showAmounts();
    });
    connect(AdvEdit_yhje, &QLineEdit::textEdited, this, [this] {
        amounts()->discountTyped(Currency::fromDouble(AdvEdit_yhje->value()));
        showAmounts();
    });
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
    connect(Button_Print, &QPushButton::clicked, this, [this] { printBeforeSaving(); });
    connect(this, &DocumentForm::linesChanged, this, [this] { showAmounts(); });
    setEnterChain({AdvEdit_ssje, AdvEdit_yhje, AdvComboBox_jbr, AdvComboBox_fkfs, AdvEdit_bz}, findChild<QPushButton*>(QStringLiteral("Button1")));
    showAmounts();
}

bool TF_S_XS::creditMethod() const { return documents::creditMethodChosen(AdvComboBox_fkfs, Settlement_qk); }

void TF_S_XS::showAmounts()
{
    const documents::DocumentAmounts& a = *amounts();
    AdvEdit_ysje->setText(a.due().toFixed(2));
    if (!AdvEdit_ssje->hasFocus() || AdvEdit_ssje->value() != a.received().toDouble()) AdvEdit_ssje->setText(a.received().toFixed(2));
    if (!AdvEdit_yhje->hasFocus() || AdvEdit_yhje->value() != a.discount().toDouble()) AdvEdit_yhje->setText(a.discount().toFixed(2));
    AdvEdit_qkje->setText(a.owing().toFixed(2));
    AdvEdit_yfk->setText(a.deducted().toFixed(2));
    CheckBox_yfk->setChecked(a.prepaymentTicked());
    CheckBox_yfk->setEnabled(a.prepaymentEnabled());
    AdvEdit_yfk->setEnabled(a.prepaymentEnabled());
}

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
    discountBox()->setText(QString::number(xszk, 'f', 3));
    amounts()->setPrepaymentAvailable(c.balance < Currency(), sales::balanceShown(c));
    amounts()->setPrepaymentTicked(false);
    showAmounts();
}

void TF_S_XS::Update_CDS(DataSet& row)
{
    QHash<QString, Value> v;
    for (const char* f : {"P_ID", "P_Name", "T_P_Unit", "dj", "sl", "dzl", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "P_Brand"}) {
        const QString name = QString::fromLatin1(f);
        if (row.hasField(name)) v.insert(name, row.fieldByName(name).value());
    }
    if (v.value(QStringLiteral("dzl")).isNull()) v.insert(QStringLiteral("dzl"), 1.0);
    v.insert(QStringLiteral("zje"), docs::lineAmount(v.value(QStringLiteral("dj")), v.value(QStringLiteral("sl")), v.value(QStringLiteral("dzl"))));
    appendLine(v);
}

void TF_S_XS::addLine()
{
    if (AdvComboBox_ck->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    sales::pickGoodsInStock(this, {AdvComboBox_ck->currentText(), AdvEdit_khmc->text(), KhID, khmrsj, xszk,
                                   !HasRight(rights::ChangeSalePrice)},
                            [this](DataSet& row) { Update_CDS(row); });
}

void TF_S_XS::serialEntered(const QString& serial)
{
    DataSet found;
    if (!sales::findSerialInStock(AdvComboBox_ck, serialBox(), serial, &found)) return;
    const Currency price = sales::levelPrice(found, khmrsj, KhID, found.fieldByName(QStringLiteral("P_ID")).asString());
    found.edit();
    found.setValue(QStringLiteral("dj"), price.toDouble());
    found.post();
    Update_CDS(found);
    serialBox()->setFocus();
    serialBox()->selectAll();
}

void TF_S_XS::changeLine() { sales::changeGridLine(this, grid(), lines(), HasRight(rights::ChangeSalePrice)); }

void TF_S_XS::choosePrice(int row) { sales::choosePriceOfRow(this, lines(), row, KhID, HasRight(rights::ChangeSalePrice)); }

void TF_S_XS::documentDiscount()
{
    sales::askAndApplyDocumentDiscount(this, [] { return TestRight(rights::ChangeSalePrice); });
}

void TF_S_XS::courierChosen()
{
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
    std::unique_ptr<FormBase> editor(createForm(QStringLiteral("TF_KdxxAdd")));
    if (!editor) {
        tellFormMissing(QStringLiteral("TF_KdxxAdd"));
        return;
    }
    editor->setProperty("Tag", 0);
    if (editor->exec() != QDialog::Accepted) return;
    // The courier just added is the branch's newest.
    DataSet d;
    if (!Select_SQL(QStringLiteral("select top 1 Kdxx_Mc from Kdxx where Chain_ID=") + sql::quote(pub().Chain_ID)
                        + QStringLiteral(" order by ID desc"),
                    d)
        || d.isEmpty())
        return;
    d.first();
    const QString name = d.fieldByName(QStringLiteral("Kdxx_Mc")).asString().trimmed();
    if (AdvComboBox_Kdmc->findText(name) < 0) AdvComboBox_Kdmc->addItem(name);
    AdvComboBox_Kdmc->setCurrentIndex(AdvComboBox_Kdmc->findText(name));
    courierChosen();
}

QList<documents::DocumentForm::SaveCheck> TF_S_XS::saveChecks()
{
    return DocumentForm::saveChecks()
         + QList<SaveCheck>{{[this] { return !KhID.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc},
                            {[this] { return !AdvComboBox_ck->currentText().isEmpty(); }, QStringLiteral("请选择出货仓库！"), AdvComboBox_ck},
                            {[this] { return !AdvComboBox_jbr->currentText().isEmpty(); }, QStringLiteral("请选择经办人！"), AdvComboBox_jbr},
                            {[this] { return !AdvComboBox_fkfs->currentText().isEmpty(); }, QStringLiteral("请选择付款方式！"), AdvComboBox_fkfs}};
}

bool TF_S_XS::mayPost() const { return HasRight(rights::SaveSale); }

QStringList TF_S_XS::hintCaptions() const
{
    return {QStringLiteral("应收金额："), QStringLiteral("实收金额："), QStringLiteral("优惠金额："), QStringLiteral("欠款金额：")};
}

bool TF_S_XS::CheckXyed()
{
    return sales::creditLimitAllows(C_Xyed, m_customer.balance, amounts()->owing());
}

bool TF_S_XS::beforePost() { return CheckXyed(); }

docs::PacketLayout TF_S_XS::headerLayout(bool temporary) const
{
    return temporary ? docs::PacketLayout::TempHeader : docs::PacketLayout::SaleHeader;
}

QHash<QString, Value> TF_S_XS::headerValues(bool temporary) const
{
    const PublicState& p = pub();
    QHash<QString, Value> v{{"ckmc", AdvComboBox_ck->currentText()}, {"ygmc", AdvComboBox_jbr->currentText()},
                            {"fkfs", AdvComboBox_fkfs->currentText()}, {"bz", AdvEdit_bz->text()},
                            {"U_name", p.U_Name}, {"Chain_ID", p.Chain_ID}, {"u_id", p.Uses_ID}, {"Print", false}};
    if (temporary) {
        v.insert(QStringLiteral("Ghs_id"), KhID);
        v.insert(QStringLiteral("Ghs_Name"), AdvEdit_khmc->text());
        v.insert(QStringLiteral("rq"), dateText(DateTimePicker_djrq) + QTime::currentTime().toString(QStringLiteral(" hh:mm")));
        v.insert(QStringLiteral("DD_ID"), XSDD_ID);
        v.insert(QStringLiteral("zt"), 4);
        v.insert(QStringLiteral("old_id"), Temp_id);
        return v;
    }
    const documents::DocumentAmounts& a = *amounts();
    const bool courier = AdvComboBox_Kdmc->currentIndex() > 0;
    v.insert(QStringLiteral("ghs_id"), KhID);
    v.insert(QStringLiteral("Ghs_Name"), AdvEdit_khmc->text());
    v.insert(QStringLiteral("rq"), dateText(DateTimePicker_djrq));
    v.insert(QStringLiteral("old_id"), Temp_id.isEmpty() ? XSDD_ID : Temp_id);
    v.insert(QStringLiteral("yfje"), a.due().toDouble());
    v.insert(QStringLiteral("sfje"), a.received().toDouble());
    v.insert(QStringLiteral("yhje"), a.discount().toDouble());
    v.insert(QStringLiteral("yfk"), a.deducted().toDouble());
    v.insert(QStringLiteral("InvoiceNO"), AdvEdit_fp->text());
    v.insert(QStringLiteral("HK_Date_Time"), a.owing() == Currency() ? QString() : dateText(DateTimePicker_hkrq));
    v.insert(QStringLiteral("Kdmc"), courier ? AdvComboBox_Kdmc->currentText() : QString());
    v.insert(QStringLiteral("kdje"), courier ? Currency::fromDouble(AdvEdit_Kdje->value()) : Currency());
    v.insert(QStringLiteral("kddh"), courier ? AdvEdit_Kddh->text() : QString());
    return v;
}

int TF_S_XS::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    return s._Server->Save_PfXs(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

void TF_S_XS::printPosted(const QString& number) { Print_Xsck_Cx(number, false); }

void TF_S_XS::afterPosted() { Send_KhSms(); }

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

void TF_S_XS::printBeforeSaving()
{
    if (lines().isEmpty()) return;
    Print_Xsck(printRecord(), lines(), true);
}

void TF_S_XS::loadSource(DataSet& row, bool order)
{
    auto s = [&](const char* f) { return row.fieldByName(QString::fromLatin1(f)).asString(); };
    const QString number = s("id");
    SelectKH(s("Provide_id"));
    const QDate date = QDate::fromString(s("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    selectText(AdvComboBox_ck, s("W_Name"));
    selectText(AdvComboBox_jbr, s("Personnel_Name"));
    selectText(AdvComboBox_fkfs, s("Settlement"));
    AdvEdit_bz->setText(s("dj_bz"));
    if (order) {
        amounts()->receivedTyped(row.fieldByName(QStringLiteral("yfje")).asCurrency());
        showAmounts();
    }
    DataSet source;
    if (!Select_SQL(sales::sourceLinesSql(number, true), source)) return;
    lines().emptyDataSet();
    for (source.first(); !source.eof(); source.next()) Update_CDS(source);
    if (order) XSDD_ID = number;
    else Temp_id = number;
}

void TF_S_XS::openTemporary()
{
    if (!TestRight(rights::ChooseTemporarySale)) return;
    TF_Temp_dj list(this);
    list.setKind(4);
    if (list.exec() != QDialog::Accepted || list.CDS_Ddcx.isEmpty()) return;
    loadSource(list.CDS_Ddcx, false);
}

void TF_S_XS::openOrder()
{
    if (!TestRight(rights::ImportOrderIntoSale)) return;
    TF_S_DD orders(this);
    orders.setImportMode();
    if (orders.exec() != QDialog::Accepted || orders.CDS_Ddcx.isEmpty()) return;
    loadSource(orders.CDS_Ddcx, true);
}

void TF_S_XS::customerAccounts() { sales::showCustomerAccounts(this, AdvEdit_khmc->text()); }

} // namespace qm
