/*
 * Builds a fixed-size dialog with five read-only amounts and two ways of saving. The constructor
 * picks the initial option from SysSetup.ini, and clicks on an option write the new choice back at
 * once, before OK or Cancel. Callers set captions and amounts, may forbid posting, run the dialog
 * and then read temporarySave(). F5 and the OK button both end in accept().
 */
#include "core/docs/ui/TF_Hint.h"
#include "core/forms/Widgets.h"
#include "platform/ini/IniFile.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qm {

namespace {

// The stored flag is true for the temporary option and false for direct saving.
const QString kSection = QStringLiteral("F_Hint");
const QString kKey = QStringLiteral("RadioButton1");

// One indented line of explanation. Longer sentences are split by hand over several labels, so the
// order in which they join the layout matters.
QLabel* explanation(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setIndent(20);
    return l;
}

}   // namespace

TF_Hint::TF_Hint(QWidget* parent) : FormBase(QStringLiteral("F_Hint"), QStringLiteral("保存单据提示"), parent)
{
    auto* pay = new QGroupBox(QStringLiteral("付款提示"), this);
    pay->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(pay);
    const QString captions[5] = {QStringLiteral("本单应付金额："), QStringLiteral("本单实付金额："),
                                 QStringLiteral("本单优惠金额："), QStringLiteral("本单欠款金额："),
                                 QStringLiteral("预付金额扣除：")};
    for (int i = 0; i < 5; ++i) {
        // Index 0 becomes Label1 and Edit1, which setCaption and setAmount address as box 1.
        m_labels[std::size_t(i)] = new QLabel(captions[i], pay);
        m_labels[std::size_t(i)]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        NumericEdit* e = makeNumericEdit(pay, QStringLiteral("Edit%1").arg(i + 1), 2);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setText(QStringLiteral("0.00"));
        m_amounts[std::size_t(i)] = e;
        grid->addWidget(m_labels[std::size_t(i)], i, 0);
        grid->addWidget(e, i, 1);
    }

    auto* how = new QGroupBox(QStringLiteral("保存方式提示"), this);
    how->setObjectName(QStringLiteral("GroupBox2"));
    auto* col = new QVBoxLayout(how);
    RadioButton1 = makeRadioButton(how, QStringLiteral("RadioButton1"), QStringLiteral("临时保存"));
    RadioButton2 = makeRadioButton(how, QStringLiteral("RadioButton2"), QStringLiteral("直接保存"));
    col->addWidget(RadioButton1);
    col->addWidget(
        explanation(how, QStringLiteral("Label6"), QStringLiteral("临时保存该单据，并不影响库存和财务信息。可以")));
    col->addWidget(
        explanation(how, QStringLiteral("Label7"), QStringLiteral("用单据录入窗口中的“打开”按钮打开该单据，以")));
    col->addWidget(explanation(how, QStringLiteral("Label8"), QStringLiteral("便对该单据进行修改。")));
    col->addWidget(RadioButton2);
    col->addWidget(
        explanation(how, QStringLiteral("Label9"), QStringLiteral("直接保存该单据，并影响库存和财务信息，保存后")));
    col->addWidget(explanation(how, QStringLiteral("Label10"), QStringLiteral("的单据将不能被修改。")));

    m_ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* top = new QVBoxLayout(this);
    top->addWidget(pay);
    top->addWidget(how);
    top->addLayout(buttons);
    // Ties the window to its size hint: it follows longer captions, and the operator cannot resize
    // it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // A missing key reads as false, so first use starts on direct saving. setChecked does not emit
    // clicked, so restoring the choice writes nothing.
    if (IniFile::sysSetup().readBool(kSection, kKey, false)) RadioButton1->setChecked(true);
    else RadioButton2->setChecked(true);

    // Only the operator's click changes what the next document starts with.
    connect(RadioButton1, &QRadioButton::clicked, this, [] { IniFile::sysSetup().writeBool(kSection, kKey, true); });
    connect(RadioButton2, &QRadioButton::clicked, this, [] { IniFile::sysSetup().writeBool(kSection, kKey, false); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Checking RadioButton1 from code bypasses the clicked handler, which is how the stored choice
// survives. The check also has to move off RadioButton2, since disabling a button does not uncheck
// it.
void TF_Hint::forbidPosting()
{
    RadioButton1->setChecked(true);
    RadioButton2->setEnabled(false);
}

// Box 1 maps to m_labels[0]. Box 5 keeps its built-in caption, and numbers outside 1 to 4 are
// ignored.
void TF_Hint::setCaption(int box, const QString& caption)
{
    if (box >= 1 && box <= 4) m_labels[std::size_t(box - 1)]->setText(caption);
}

void TF_Hint::setAmount(int box, Currency amount)
{
    if (box >= 1 && box <= 5) m_amounts[std::size_t(box - 1)]->setText(amount.toFixed(2));
}

bool TF_Hint::temporarySave() const { return RadioButton1->isChecked(); }

void TF_Hint::showEvent(QShowEvent* event)
{
    // The base class goes first so that the move below has the last word on position. On a
    // 1920x1040 area at the origin, a 400x300 dialog lands at (959-199, 519-149) = (760, 370).
    FormBase::showEvent(event);
    // Centred on the screen, whichever form asks.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool TF_Hint::onF5()
{
    accept();
    return true;
}

}   // namespace qm
