/*
 * Keeps the list of payment accounts with their opening balances and two default flags. The list
 * loads the whole table once into its data set, and the add and change actions open the editor on
 * top of it. The editor checks the name, sends a packet to the server and closes with OK after the
 * server call succeeded; the list then copies the editor's values into its own row instead of
 * loading again. Callers set zt and oldName before exec(), because the save handler builds the
 * packet from them. Deleting goes past the editor and runs SQL from the list.
 */
#include "backoffice/settings/SettlementForms.h"
#include "backoffice/settings/SettingsLogic.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

TF_Set_SettlementAdd::TF_Set_SettlementAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_SettlementAdd"), QStringLiteral("付款方式"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("付款方式："), this), 0, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->setMinimumWidth(200);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("期初金额："), this), 1, 0);
    Edit2 = makeNumericEdit(this, QStringLiteral("Edit2"), 2, false);
    Edit2->setEmptyText(QStringLiteral("0.00"));
    Edit2->setText(QStringLiteral("0.00"));
    grid->addWidget(Edit2, 1, 1, 1, 2);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("进货时默认为欠款"));
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("销售时默认为欠款"));
    grid->addWidget(CheckBox1, 2, 1, 1, 2);
    grid->addWidget(CheckBox2, 3, 1, 1, 2);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    grid->addWidget(Button1, 4, 1);
    grid->addWidget(Button2, 4, 2);
    // Enter in the name skips a locked opening balance.
    setEnterChain({Edit1, Edit2}, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_SettlementAdd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Text that does not parse as an amount falls back to a default Currency, so saving does not stop
// on the balance. The packet and the list row both take the amount from here and so agree.
Currency TF_Set_SettlementAdd::money() const { return Currency::parse(Edit2->text()).value_or(Currency()); }

void TF_Set_SettlementAdd::Button1Click()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::info(QStringLiteral("付款方式不能为空！"));
        Edit1->setFocus();
        return;
    }
    // Filled by position, so the order must follow SettlementInput: name, money, isNew, oldName,
    // jhqk, xsqk. The two flags at the end are both bool, and swapping them would still compile.
    // With zt = 2 isNew is false and oldName tells which account is meant.
    const settings::SettlementInput in{name, money(), zt == 1, oldName, CheckBox1->isChecked(), CheckBox2->isChecked()};
    const OleVariant packet = settings::settlementPacket(in);
    PublicState& s = pub();
    // A failed call leaves the dialog open with the input intact, and the list does not touch its
    // row.
    if (!callServerChecked([&] { return s._Server->Update_Settlement(s.Client_Database, s.Result_Str, packet); }))
        return;
    accept();
}

TF_Set_Settlement::TF_Set_Settlement(QWidget* parent)
    : ListForm(QStringLiteral("F_Set_Settlement"), QStringLiteral("付款方式(现金银行)设置"), parent)
{
    setGridColumns({{QStringLiteral("Settlement"), QStringLiteral("付款方式"), 200},
                    {QStringLiteral("S_Money"), QStringLiteral("期初金额"), 110, true, QStringLiteral("0.00")}});
    addButton(QStringLiteral("Button1"), QStringLiteral("添加(F2)"), Qt::Key_F2, [this] { addClick(); });
    addButton(QStringLiteral("Button2"), QStringLiteral("修改(F3)"), Qt::Key_F3, [this] { changeClick(); });
    addButton(QStringLiteral("Button3"), QStringLiteral("删除(F4)"), Qt::Key_F4, [this] { deleteClick(); });
    addButton(QStringLiteral("Button4"), QStringLiteral("退出(Esc)"), 0, [this] { reject(); });
    resize(460, 360);
    // All columns are needed: the grid shows two, but changeClick also reads jhqk and xsqk from
    // this data set.
    load(QStringLiteral("select * from Settlement"));
}

namespace {

// Needs a row already opened by append() or edit(); post() completes it. The name is trimmed as in
// Button1Click, so the list shows what was sent.
void putRow(DataSet& ds, const TF_Set_SettlementAdd& editor)
{
    ds.setValue(QStringLiteral("Settlement"), editor.Edit1->text().trimmed());
    ds.setValue(QStringLiteral("S_Money"), Value(editor.money()));
    ds.setValue(QStringLiteral("jhqk"), editor.CheckBox1->isChecked());
    ds.setValue(QStringLiteral("xsqk"), editor.CheckBox2->isChecked());
    ds.post();
}

}   // namespace

void TF_Set_Settlement::addClick()
{
    TF_Set_SettlementAdd editor(this);
    editor.zt = 1;
    if (editor.exec() != QDialog::Accepted) return;
    // Appended after OK, so cancelling leaves no blank row behind.
    CDS.append();
    putRow(CDS, editor);
}

void TF_Set_Settlement::changeClick()
{
    if (!hasRows()) return;
    TF_Set_SettlementAdd editor(this);
    editor.zt = 2;
    editor.oldName = current(QStringLiteral("Settlement"));
    editor.Edit1->setText(editor.oldName);
    editor.Edit2->setText(CDS.value(CDS.fieldIndex(QStringLiteral("S_Money"))).toCurrency().toFixed(2));
    editor.CheckBox1->setChecked(CDS.value(CDS.fieldIndex(QStringLiteral("jhqk"))).toBool());
    editor.CheckBox2->setChecked(CDS.value(CDS.fieldIndex(QStringLiteral("xsqk"))).toBool());
    DataSet count;
    // The opening balance is fixed once a stock movement names the account.
    const bool used = !Select_SQL(settings::settlementUseSql(editor.oldName), count)
        || (!count.isEmpty() && count.value(0).toInt() >= 1);
    // A failed count query locks the balance too, while an empty result leaves it open. A locked
    // box still holds its text, so money() sends the old amount unchanged.
    editor.Edit2->setEnabled(!used);
    if (editor.exec() != QDialog::Accepted) return;
    CDS.edit();
    putRow(CDS, editor);
}

void TF_Set_Settlement::deleteClick()
{
    if (!hasRows()) return;
    const QString name = current(QStringLiteral("Settlement"));
    if (!ui::confirm(QStringLiteral("是否要删除该付款方式吗?"))) return;
    DataSet count;
    // Unlike in changeClick, a failed count ends the action here: without an answer nothing is
    // deleted.
    if (!Select_SQL(settings::settlementUseSql(name), count)) return;
    if (!count.isEmpty() && count.value(0).toInt() > 0) {
        ui::info(QStringLiteral("该付款方式已经在使用，不能删除！"));
        return;
    }
    if (!Exec_SQL(settings::settlementDeleteSql(name))) return;
    // The row leaves the list after the database has deleted the account, so a failed statement
    // keeps it visible.
    CDS.deleteRecord();
}

}   // namespace qm
