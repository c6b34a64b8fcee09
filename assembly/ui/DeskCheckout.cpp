/*
 * Two dialogs that end a sheet: one takes the money and works out what remains owed, the other
 * asks how to save. The payment dialog is given the amount due through setReceivable, recalculates
 * the debt whenever either editable box changes, and hands everything back through result(). Both
 * close through accept or reject, and their answers are read from the widgets, so the caller must
 * ask for them while the dialog object still exists.
 */
#include "assembly/ui/DeskCheckout.h"
#include "assembly/ui/DeskDialogs.h"
#include "core/forms/Widgets.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::desk {

namespace {

// An empty box, or text that does not parse as an amount, counts as 0, so the debt can be worked
// out while the user is still typing.
Currency boxAmount(const NumericEdit* box) { return Currency::parse(box->text().trimmed()).value_or(Currency()); }

}   // namespace

TF_Money::TF_Money(QWidget* parent) : FormBase(QStringLiteral("F_Money"), QStringLiteral("结账窗口"), parent)
{
    Label_ysje = makeLabel(this, QStringLiteral("Label_ysje"), QStringLiteral("0.00"));
    QFont big = Label_ysje->font();
    big.setPixelSize(26);
    big.setBold(true);
    Label_ysje->setFont(big);
    Label_ysje->setStyleSheet(QStringLiteral("color: #c00000"));
    AdvEdit6 = makeNumericEdit(this, QStringLiteral("AdvEdit6"), 2);
    AdvEdit1 = makeNumericEdit(this, QStringLiteral("AdvEdit1"), 2);
    AdvEdit2 = makeNumericEdit(this, QStringLiteral("AdvEdit2"), 2);
    // The debt is derived, and recompute overwrites this box, so the user may not type in it.
    AdvEdit2->setReadOnly(true);
    for (NumericEdit* e : {AdvEdit6, AdvEdit1, AdvEdit2}) {
        e->setEmptyText(QStringLiteral("0.00"));
        QFont f = e->font();
        f.setPixelSize(18);
        e->setFont(f);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("保存后打印配置单"));
    Button1 = makeButton(this, "Button1", QStringLiteral("确定(F5)"));
    Button2 = makeButton(this, "Button2", QStringLiteral("退出(Esc)"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("应收金额："), this), 0, 0);
    grid->addWidget(Label_ysje, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("实收金额："), this), 1, 0);
    grid->addWidget(AdvEdit6, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("优惠金额："), this), 2, 0);
    grid->addWidget(AdvEdit1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("欠款金额："), this), 3, 0);
    grid->addWidget(AdvEdit2, 3, 1);
    grid->addWidget(CheckBox1, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 5, 0, 1, 2);
    resize(360, 260);

    connect(AdvEdit6, &QLineEdit::textChanged, this, &TF_Money::recompute);
    connect(AdvEdit1, &QLineEdit::textChanged, this, &TF_Money::recompute);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({AdvEdit6, AdvEdit1}, Button1);
    // Runs last because it writes to the label and the boxes, which must exist by then. It gives
    // the dialog a consistent state of 0.00 until the caller sets the real amount.
    setReceivable(Currency());
}

void TF_Money::setReceivable(Currency amount)
{
    // ysje has to be set before the boxes: each changed text fires recompute, which would
    // otherwise subtract from the previous amount.
    ysje = amount;
    Label_ysje->setText(amount.toFixed(2));
    AdvEdit6->setText(amount.toFixed(2));
    AdvEdit1->setText(QStringLiteral("0.00"));
    AdvEdit2->setText(QStringLiteral("0.00"));
    // textChanged stays silent when a box already held the same text, so the debt is worked out
    // once more here. As the amount received is prefilled with the amount due, the debt starts at
    // 0.00.
    recompute();
    // Typing in the box then replaces the prefilled amount instead of adding digits to it.
    AdvEdit6->selectAll();
}

void TF_Money::recompute() { AdvEdit2->setText((ysje - boxAmount(AdvEdit6) - boxAmount(AdvEdit1)).toFixed(2)); }

// Reads the boxes with the same boxAmount as recompute, so the amounts returned match the debt on
// screen.
Checkout TF_Money::result() const
{
    Checkout c;
    c.due = ysje;
    c.received = boxAmount(AdvEdit6);
    c.discount = boxAmount(AdvEdit1);
    c.print = CheckBox1->isChecked();
    return c;
}

bool TF_Money::onF5()
{
    accept();
    return true;
}

// ---- the save mode

TF_save::TF_save(QWidget* parent) : FormBase(QStringLiteral("F_save"), QStringLiteral("保存提示"), parent)
{
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("装机端保存时直接过账"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"),
                                   QStringLiteral("装机端保存时直接存为临时单据"));
    // Posting at once is preselected, so confirming without a choice gives SaveMode::Post.
    RadioButton1->setChecked(true);
    Button1 = makeButton(this, "Button1", QStringLiteral("确定(F5)"));
    Button2 = makeButton(this, "Button2", QStringLiteral("取消(Esc)"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("选择该单据保存的方式："), this));
    l->addWidget(RadioButton1);
    l->addWidget(RadioButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    l->addLayout(buttons);
    resize(340, 160);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

SaveMode TF_save::mode() const { return RadioButton2->isChecked() ? SaveMode::Keep : SaveMode::Post; }

bool TF_save::onF5()
{
    accept();
    return true;
}

// Enter on either radio button confirms the dialog at once with the option that is checked; with
// the focus elsewhere the key keeps the behaviour of FormBase.
bool TF_save::onEnter(QWidget* focused)
{
    if (focused == RadioButton1 || focused == RadioButton2) {
        accept();
        return true;
    }
    return FormBase::onEnter(focused);
}

}   // namespace qm::desk
