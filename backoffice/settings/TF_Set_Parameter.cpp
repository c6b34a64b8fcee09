/*
 * Builds the tabbed dialog for the shared system parameters and moves them between the controls
 * and the database. The constructor fills the controls with defaults and lists, then overlays the
 * row read from Sys_Setup through showValues. Saving goes the opposite way: Button1Click checks
 * the two required choices, collects the controls with values, runs one statement and only then
 * updates the program's own copies. values and showValues mirror each other, so a new parameter
 * needs a line in both.
 */
#include "backoffice/settings/TF_Set_Parameter.h"
#include "backoffice/settings/ListForm.h"
#include "backoffice/settings/SettingsLogic.h"
#include "backoffice/settings/SettlementForms.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

TF_Set_Parameter::TF_Set_Parameter(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_Parameter"), QStringLiteral("参数设置"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* column = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    column->addWidget(PageControl1, 1);

    auto* basic = new QWidget(PageControl1);
    basic->setObjectName(QStringLiteral("TabSheet1"));
    auto* g = new QGridLayout(basic);
    int row = 0;
    // This helper and combo advance row after placing a control, so the order of the calls below
    // is the order on the page.
    const auto check = [&](const QString& name, const QString& text, bool on = false) {
        QCheckBox* c = makeCheckBox(basic, name, text, on);
        g->addWidget(c, row++, 0, 1, 4);
        return c;
    };
    const auto combo = [&](const QString& label, const QString& name, const QStringList& items) {
        g->addWidget(new QLabel(label, basic), row, 0, 1, 2);
        QComboBox* c = makeComboBox(basic, name);
        c->addItems(items);
        c->setMinimumWidth(180);
        g->addWidget(c, row++, 2, 1, 2);
        return c;
    };
    CheckBox1 = makeCheckBox(basic, QStringLiteral("CheckBox1"), QStringLiteral("进货时本次进价与最近进价相差"));
    Edit1 = makeNumericEdit(basic, QStringLiteral("Edit1"), 2, false);
    Edit1->setEmptyText(QStringLiteral("0.00"));
    Edit1->setText(QStringLiteral("0.00"));
    Edit1->setMaximumWidth(90);
    Edit1->setEnabled(false);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(CheckBox1);
    priceRow->addWidget(Edit1);
    priceRow->addWidget(new QLabel(QStringLiteral("元时弹出提示"), basic));
    priceRow->addStretch(1);
    g->addLayout(priceRow, row++, 0, 1, 4);
    CheckBox2 = check(QStringLiteral("CheckBox2"), QStringLiteral("销售时销售价小于最低售价时弹出提示"));
    CheckBox3 = check(QStringLiteral("CheckBox3"), QStringLiteral("库存为零时允许出库"));
    CheckBox4 = check(QStringLiteral("CheckBox4"), QStringLiteral("出库时出库数量大于库存量时弹出提示"));
    CheckBox5 = check(QStringLiteral("CheckBox5"), QStringLiteral("POS端销售时使用模糊查询"));
    ComboBox1 = combo(QStringLiteral("POS端结账时精确到"), QStringLiteral("ComboBox1"),
                      {QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")});
    // Qt selects the first item when items are added to an empty list, so 分 has to be chosen
    // explicitly as the starting precision.
    ComboBox1->setCurrentIndex(2);
    CheckBox9 = check(QStringLiteral("CheckBox9"), QStringLiteral("只舍不入"), true);
    CheckBox6 = check(QStringLiteral("CheckBox6"), QStringLiteral("添加商品时自动编号"));
    CheckBox7 = check(QStringLiteral("CheckBox7"), QStringLiteral("添加会员时自动编号"));
    CheckBox8 = check(QStringLiteral("CheckBox8"), QStringLiteral("发送短信时显示提示窗口"));
    ComboBox2 = combo(QStringLiteral("前台结账时信用卡金额存入："), QStringLiteral("ComboBox2"), {});
    SpeedButton1 = new QToolButton(basic);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("添加付款方式"));
    // combo has already advanced row, so row - 1 is the line of ComboBox2: that list sits in row
    // 10, row is 11 by now, and column 4 puts the button beside it.
    g->addWidget(SpeedButton1, row - 1, 4);
    ComboBox3 = combo(QStringLiteral("前台装机配件使用的仓库："), QStringLiteral("ComboBox3"), {});
    CheckBox10 = check(QStringLiteral("CheckBox10"), QStringLiteral("软件中只显示本店员工"));
    CheckBox11 = check(QStringLiteral("CheckBox11"), QStringLiteral("启用调拨审核功能"));
    CheckBox12 = check(QStringLiteral("CheckBox12"), QStringLiteral("库存调拨时显示成本价，不选中时显示零售价"));
    CheckBox13 = check(QStringLiteral("CheckBox13"), QStringLiteral("客户查询只显示默认业务员自己的客户"));
    ComboBox4 = combo(QStringLiteral("客户欠款大于信用额度时"), QStringLiteral("ComboBox4"),
                      {QStringLiteral("弹出提示，可以继续保存"), QStringLiteral("弹出提示，不能保存")});
    ComboBox4->setCurrentIndex(0);
    PageControl1->addTab(basic, QStringLiteral("基本参数"));

    auto* branches = new QWidget(PageControl1);
    branches->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(branches, QStringLiteral("分店操作权限"));
    // The hidden page still occupies index 1, so the page added next gets index 2.
    PageControl1->setTabVisible(1, false);

    auto* desk = new QWidget(PageControl1);
    desk->setObjectName(QStringLiteral("TabSheet3"));
    auto* deskColumn = new QVBoxLayout(desk);
    RadioGroup1 = makeRadioGroup(desk, QStringLiteral("RadioGroup1"), QString(),
                                 {QStringLiteral("装机端保存时直接过账"),
                                  QStringLiteral("装机端保存时直接存为临时单据"),
                                  QStringLiteral("装机端保存时提示保存单据")});
    RadioGroup1->setItemIndex(0);
    deskColumn->addWidget(RadioGroup1);
    auto* note = new QLabel(
        QStringLiteral("说明：存为临时单据的装机单，需要在后台的销售单中打开该临时单据，审核后保存。"), desk);
    note->setWordWrap(true);
    deskColumn->addWidget(note);
    deskColumn->addStretch(1);
    PageControl1->addTab(desk, QStringLiteral("前台装机设置"));

    column->addLayout(saveExitRow(this, Button1, Button2));

    // Unticking discards the amount. The visibility test matters because this handler also runs
    // when showValues ticks the box from the constructor, before the dialog is shown, and no focus
    // should move then.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        Edit1->setEnabled(on);
        if (!on) Edit1->setText(QStringLiteral("0.00"));
        if (Edit1->isEnabled() && Edit1->isVisible()) Edit1->setFocus();
    });
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Parameter::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Set_Parameter::SpeedButton1Click);

    PageControl1->setCurrentIndex(0);
    QList<bool> unused;
    Load_Settlement(ComboBox2, unused, -1);
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    ComboBox3->addItems(pub().Ware_Name);
    // addItems has just selected the first warehouse; clearing that makes the operator choose one
    // unless the stored row names it.
    ComboBox3->setCurrentIndex(-1);
    DataSet setup;
    // values() returns the defaults set above, which are handed over together with the row. If the
    // query fails, the dialog keeps those defaults.
    if (Select_SQL(QStringLiteral("select * from Sys_Setup"), setup))
        showValues(settings::parametersFromRow(setup, values()));
}

settings::Parameters TF_Set_Parameter::values() const
{
    settings::Parameters p;
    p.priceCheck = CheckBox1->isChecked();
    // Text that does not parse as an amount becomes a default Currency instead of stopping the
    // save.
    p.purchasePriceTs = Currency::parse(Edit1->text()).value_or(Currency());
    p.minimumPrice = CheckBox2->isChecked();
    p.fkc = CheckBox3->isChecked();
    p.ckTs = CheckBox4->isChecked();
    p.selectMh = CheckBox5->isChecked();
    // The position is stored, not the caption: 0 is 元, 1 is 角 and 2 is 分, so reordering the items
    // would change the meaning of saved values.
    p.posWs = ComboBox1->currentIndex();
    p.spid = CheckBox6->isChecked();
    p.memberId = CheckBox7->isChecked();
    p.smsTx = CheckBox8->isChecked();
    p.posWsZt = CheckBox9->isChecked();
    // Accounts and warehouses are kept by name, and showValues finds them again by that text; no
    // selection gives an empty name.
    p.xjyh = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    p.ckmc = ComboBox3->currentIndex() >= 0 ? ComboBox3->currentText() : QString();
    p.ygxx = CheckBox10->isChecked();
    p.kcdb = CheckBox11->isChecked();
    p.kcdbCbj = CheckBox12->isChecked();
    p.mrkh = CheckBox13->isChecked();
    p.xyed = ComboBox4->currentIndex();
    p.qtdj = RadioGroup1->itemIndex();
    return p;
}

void TF_Set_Parameter::showValues(const settings::Parameters& p)
{
    CheckBox1->setChecked(p.priceCheck);
    // Must follow the tick box: unticking it resets the amount to 0.00 through the toggled
    // handler, so an amount set earlier would be lost.
    Edit1->setText(p.purchasePriceTs.toFixed(2));
    Edit1->setEnabled(p.priceCheck);
    CheckBox2->setChecked(p.minimumPrice);
    CheckBox3->setChecked(p.fkc);
    CheckBox4->setChecked(p.ckTs);
    CheckBox5->setChecked(p.selectMh);
    // A stored 5 lies outside the three items and falls back to 2, which is 分; a negative value
    // does the same.
    ComboBox1->setCurrentIndex(p.posWs >= 0 && p.posWs < ComboBox1->count() ? p.posWs : 2);
    CheckBox6->setChecked(p.spid);
    CheckBox7->setChecked(p.memberId);
    CheckBox8->setChecked(p.smsTx);
    CheckBox9->setChecked(p.posWsZt);
    // A name that is no longer listed gives -1 and clears the choice, so the next save asks for an
    // account again; the warehouse below behaves alike.
    ComboBox2->setCurrentIndex(ComboBox2->findText(p.xjyh, Qt::MatchExactly));
    ComboBox3->setCurrentIndex(ComboBox3->findText(p.ckmc, Qt::MatchExactly));
    CheckBox10->setChecked(p.ygxx);
    CheckBox11->setChecked(p.kcdb);
    CheckBox12->setChecked(p.kcdbCbj);
    CheckBox13->setChecked(p.mrkh);
    // The value 1 selects the second item; every other value selects the first, which lets saving
    // continue.
    ComboBox4->setCurrentIndex(p.xyed == 1 ? 1 : 0);
    RadioGroup1->setItemIndex(p.qtdj);
}

bool TF_Set_Parameter::onF5()
{
    // Clicking the button gives F5 the same checks as the mouse, and a disabled button ignores the
    // key too.
    Button1->click();
    return true;
}

void TF_Set_Parameter::SpeedButton1Click()
{
    TF_Set_SettlementAdd editor(this);
    editor.zt = 1;
    if (editor.exec() != QDialog::Accepted) return;
    // The new name is added directly instead of loading the list again; a cancelled editor has
    // already returned above.
    ComboBox2->addItem(editor.Edit1->text().trimmed());
    ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
}

void TF_Set_Parameter::Button1Click()
{
    if (ComboBox2->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择信用卡存入账户！"));
        ComboBox2->setFocus();
        return;
    }
    if (ComboBox3->currentIndex() < 0) {
        ui::info(QStringLiteral("请选择前台使用的仓库！"));
        ComboBox3->setFocus();
        return;
    }
    const settings::Parameters p = values();
    {
        // The inner block ends the busy cursor before the success message appears.
        ui::BusyCursor busy;
        // On failure the dialog stays open with its entries and applyParameters is skipped, so the
        // running program does not take over values that were not saved.
        if (!Exec_SQL(settings::parametersStatement(p))) return;
        settings::applyParameters(p);
    }
    ui::info(QStringLiteral("保存成功！"));
}

}   // namespace qm
