/*
 * Offers a modal choice between two network states and hands the choice on. The radio buttons hold
 * the choice: the constructor sets them from posState().Net_zt, and the test and OK handlers read
 * RadioButton1 and pass the result to testNetwork or switchNetwork. The function keys act through
 * the same widgets, so keyboard and mouse follow one path.
 */
#include "pos/data/ui/TF_Net_ZT.h"
#include "pos/data/NetSwitch.h"
#include "pos/data/PosState.h"
#include "core/forms/Widgets.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::pos {

// A Net_zt of 2 preselects the offline button and any other value the online one, so a choice
// exists before a handler reads it.
TF_Net_ZT::TF_Net_ZT(QWidget* parent) : PosDialog(QStringLiteral("F_Net_ZT"), QStringLiteral("切换网络状态"), parent)
{
    auto* l = new QVBoxLayout(this);
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("使用联网状态(F1)"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("使用断网状态(F2)"));
    l->addWidget(RadioButton1);
    l->addWidget(RadioButton2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Button_Test = new QPushButton(QStringLiteral("测试连接(F3)"), this);
    Button_Test->setObjectName(QStringLiteral("Button_Test"));
    Button_OK = new QPushButton(QStringLiteral("确定(F4)"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    for (QPushButton* b : {Button_Test, Button_OK}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // click one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    l->addLayout(row);
    connect(Button_Test, &QPushButton::clicked, this, &TF_Net_ZT::testClick);
    connect(Button_OK, &QPushButton::clicked, this, &TF_Net_ZT::okClick);
    (posState().Net_zt == 2 ? RadioButton2 : RadioButton1)->setChecked(true);
}

void TF_Net_ZT::testClick() { testNetwork(RadioButton1->isChecked()); }

void TF_Net_ZT::okClick()
{
    // StayOpen leaves the dialog up with the choice intact; any other outcome accepts it, which
    // makes openNetSwitch answer true.
    if (switchNetwork(RadioButton1->isChecked()) != SwitchOutcome::StayOpen) accept();
}

bool TF_Net_ZT::functionKey(int key)
{
    switch (key) {
    case Qt::Key_F1:
        RadioButton1->setChecked(true);
        RadioButton1->setFocus();
        return true;
    case Qt::Key_F2:
        RadioButton2->setChecked(true);
        RadioButton2->setFocus();
        return true;
    case Qt::Key_F3:
        Button_Test->click();
        return true;
    case Qt::Key_F4:
        Button_OK->click();
        return true;
    default:
        return false;
    }
}

bool openNetSwitch(QWidget* parent)
{
    TF_Net_ZT dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

}   // namespace qm::pos
