/*
 * Builds the tick boxes, log and progress bar of a download and runs it within one call. run()
 * turns the ticks into a TUpdate_Client through choice() and gives it to an UpdateClient, whose
 * two callbacks write to Memo1 and ProgressBar1. The engine is local to run(), and its callbacks
 * capture this panel, so the panel must outlive the call.
 */
#include "pos/data/ui/UpdatePanel.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qm::pos {

UpdatePanel::UpdatePanel(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdatePanel"));
    auto* l = new QVBoxLayout(this);
    // Without the layout's own margins the panel lines up with its neighbours in the host dialog.
    l->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QStringLiteral("GroupBox_Update"));
    // With no caption the box is drawn flat, which drops most of its frame.
    if (title.isEmpty()) box->setFlat(true);
    auto* ticks = new QGridLayout(box);
    CheckBox_Goods = makeCheckBox(box, QStringLiteral("CheckBox_Goods"), QStringLiteral("商品基本信息"), true);
    CheckBox_Stock = makeCheckBox(box, QStringLiteral("CheckBox_Stock"), QStringLiteral("商品库存数量"), true);
    CheckBox_Member = makeCheckBox(box, QStringLiteral("CheckBox_Member"), QStringLiteral("会员信息"), true);
    CheckBox_Users = makeCheckBox(box, QStringLiteral("CheckBox_Users"), QStringLiteral("操作员信息"), true);
    CheckBox_Ware = makeCheckBox(box, QStringLiteral("CheckBox_Ware"), QStringLiteral("仓库信息"), true);
    CheckBox_MemberType = makeCheckBox(box, QStringLiteral("CheckBox_MemberType"), QStringLiteral("会员类型"), true);
    const QList<QCheckBox*> six{CheckBox_Goods, CheckBox_Stock, CheckBox_Member,
                                CheckBox_Users, CheckBox_Ware,  CheckBox_MemberType};
    // Three boxes to a row: index 4, CheckBox_Ware, lands in row 1, column 1.
    for (int i = 0; i < six.size(); ++i) ticks->addWidget(six[i], i / 3, i % 3);
    l->addWidget(box);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    l->addWidget(Memo1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    l->addWidget(ProgressBar1);
}

TUpdate_Client UpdatePanel::choice() const
{
    TUpdate_Client rec;
    rec.goods = CheckBox_Goods->isChecked();
    rec.stock = CheckBox_Stock->isChecked();
    rec.members = CheckBox_Member->isChecked();
    rec.operators = CheckBox_Users->isChecked();
    rec.warehouses = CheckBox_Ware->isChecked();
    rec.memberTypes = CheckBox_MemberType->isChecked();
    return rec;
}

bool UpdatePanel::run()
{
    Memo1->clear();
    ui::BusyCursor busy;
    UpdateClient engine(
        [this](const QString& line) {
            Memo1->appendPlainText(line);
            // repaint() paints at once; update() would queue a paint event that has to wait for
            // the event loop.
            Memo1->repaint();
        },
        [this](int percent) {
            ProgressBar1->setValue(percent);
            ProgressBar1->repaint();
        });
    return engine.Update_Client(choice());
}

}   // namespace qm::pos
