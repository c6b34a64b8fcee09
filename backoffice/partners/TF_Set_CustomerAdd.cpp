/*
 * Builds the dialog for adding or changing one customer by filling in the hooks of PartnerEditor,
 * which supplies the boxes it shares with other editors. The constructor fills the staff and price
 * lists and lays out shared and customer-specific boxes in one form. fillFrom copies a row of the
 * customer list into the boxes; send goes the other way, gathering the boxes into a row of CDS and
 * passing it to the server with zt. Fetching a code and saving both run through callServerChecked,
 * and its result is what the caller gets back.
 */
#include "backoffice/partners/TF_Set_CustomerAdd.h"
#include "backoffice/partners/FormParts.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace qm {

TF_Set_CustomerAdd::TF_Set_CustomerAdd(QWidget* parent)
    : PartnerEditor({QStringLiteral("F_Set_CustomerAdd"), QStringLiteral("添加客户"), QStringLiteral("修改客户"),
                     QStringLiteral("客户"), QStringLiteral("禁用该客户"), QStringLiteral("默认客户")},
                    parent)
{
    Edit_Zk = makeNumericEdit(this, QStringLiteral("Edit_Zk"), 3, false);
    Edit_Zk->setText(QStringLiteral("1.000"));
    ComboBox_Yg = makeComboBox(this, QStringLiteral("ComboBox_Yg"));
    Button_Yg = new QToolButton(this);
    Button_Yg->setObjectName(QStringLiteral("Button_Yg"));
    Button_Yg->setText(QStringLiteral("+"));
    Button_Yg->setToolTip(QStringLiteral("编辑单位"));
    ComboBox_Mrsj = makeComboBox(this, QStringLiteral("ComboBox_Mrsj"));
    ComboBox_Mrsj->addItems({QStringLiteral("零售价"), QStringLiteral("批发价格1"), QStringLiteral("批发价格2"),
                             QStringLiteral("批发价格3"), QStringLiteral("最近售价")});
    ComboBox_Mrsj->setCurrentIndex(0);
    Edit_Xyed = makeAmountEdit(this, QStringLiteral("Edit_Xyed"));

    Load_Ygxx(ComboBox_Yg, 0);   // the operator's branch only when the system parameter says so
    // Goes in after Load_Ygxx has filled the list, so that index 0 means no salesman; fillFrom
    // falls back on this index.
    ComboBox_Yg->insertItem(0, QString());
    ComboBox_Yg->setCurrentIndex(0);
    // Preselects the salesman named in Ht_Myyg. findText gives -1 for a name that is not in the
    // list, and the empty item then stays selected.
    if (!pub().Ht_Myyg.isEmpty()) {
        const int at = ComboBox_Yg->findText(pub().Ht_Myyg);
        if (at >= 0) ComboBox_Yg->setCurrentIndex(at);
    }
    // A row of layOut pairs a caption with one widget, so the combo box and its "+" button are
    // wrapped in a common parent.
    auto* salesman = new QWidget(this);
    auto* sl = new QHBoxLayout(salesman);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    sl->addWidget(ComboBox_Yg, 1);
    sl->addWidget(Button_Yg);
    connect(Button_Yg, &QToolButton::clicked, this, &TF_Set_CustomerAdd::addSalesman);

    auto* note = new QLabel(
        QStringLiteral("该客户欠款超过这个额度会提示或无法") + QStringLiteral("保存销售单，0为不限制额度。"), this);
    note->setObjectName(QStringLiteral("Label_Xyed"));
    note->setWordWrap(true);
    layOut({{QStringLiteral("客户编号："), Edit_ID},
            {QStringLiteral("客户名称："), Edit_Name},
            {QStringLiteral("客户类型："), Edit_Type},
            {QStringLiteral("联系人："), Edit_Linkman},
            {QStringLiteral("联系电话："), Edit_Tel},
            {QStringLiteral("销售折扣："), Edit_Zk},
            {QStringLiteral("业务员："), salesman},
            {QStringLiteral("默认售价："), ComboBox_Mrsj},
            {QStringLiteral("期初欠款："), Edit_Qcje},
            {QStringLiteral("联系地址："), Edit_Address},
            {QStringLiteral("信用额度："), Edit_Xyed},
            {QString(), note},
            {QStringLiteral("备    注："), Edit_BZ}});
    // From the price level to the opening debt, or past it to the address when it is disabled
    // (the chain skips disabled boxes).
    setEnterChain({Edit_ID, Edit_Name, Edit_Type, Edit_Linkman, Edit_Tel, Edit_Zk, ComboBox_Yg, ComboBox_Mrsj,
                   Edit_Qcje, Edit_Address, Edit_Xyed, Edit_BZ, Button_Save});
    resize(460, 520);
}

bool TF_Set_CustomerAdd::fetchCode(QString& code)
{
    PublicState& s = pub();
    return callServerChecked([&] { return s._Server->Get_AutoKhid(s.Client_Database, s.Result_Str, code); });
}

// Nothing changes when the employee editor is cancelled. After a save the name is read from the
// editor's own box and the staff list is not loaded again.
void TF_Set_CustomerAdd::addSalesman()
{
    TF_Set_PersonnelAdd editor(this);
    editor.CheckBox3->hide();
    if (editor.exec() != QDialog::Accepted) return;
    const QString name = editor.Edit_Name->text().trimmed();
    ComboBox_Yg->addItem(name);
    // The new name is the last item: with four items before, it sits at index 4 and count() is 5.
    ComboBox_Yg->setCurrentIndex(ComboBox_Yg->count() - 1);
}

// Rebuilds the packet from the boxes on each call, so a second try after a refused save sends what
// the boxes hold then.
bool TF_Set_CustomerAdd::send(int zt)
{
    const double discount = partners::normalizeDiscount(Edit_Zk->value());
    // The normalized discount is written back, so the box shows the figure that is sent, to three
    // decimals.
    Edit_Zk->setText(fmt::fixed(discount, 3));
    const Currency opening = amount(Edit_Qcje);
    partners::createCustomerPacket(CDS);
    CDS.append();
    CDS.setValue(QStringLiteral("C_ID"), Edit_ID->text().trimmed());
    CDS.setValue(QStringLiteral("C_Name"), Edit_Name->text().trimmed());
    CDS.setValue(QStringLiteral("C_Type"), typeCode());
    CDS.setValue(QStringLiteral("C_Linkman"), Edit_Linkman->text());
    CDS.setValue(QStringLiteral("C_Tel"), Edit_Tel->text());
    CDS.setValue(QStringLiteral("C_Address"), Edit_Address->text());
    CDS.setValue(QStringLiteral("C_ZT"), QString());
    CDS.setValue(QStringLiteral("C_Stop"), CheckBox_Stop->isChecked());
    CDS.setValue(QStringLiteral("C_Money"), opening);
    CDS.setValue(QStringLiteral("C_Birthday"), QString());
    CDS.setValue(QStringLiteral("C_BZ"), Edit_BZ->text());
    CDS.setValue(QStringLiteral("CarNO"), QString());
    // The opening debt goes out twice, here and as C_Money above; both must come from the same
    // amount.
    CDS.setValue(QStringLiteral("Customer_Qcje"), opening);
    CDS.setValue(QStringLiteral("xszk"), Currency::fromDouble(discount));
    CDS.setValue(QStringLiteral("C_Personnel_Name"), ComboBox_Yg->currentText());
    CDS.setValue(QStringLiteral("mr"), CheckBox_Mr->isChecked());
    // currentIndex() is -1 when nothing is selected; that is sent as 0, the first price level.
    CDS.setValue(QStringLiteral("mrsj"), std::max(0, ComboBox_Mrsj->currentIndex()));
    CDS.setValue(QStringLiteral("U_Name"), pub().U_Name);
    CDS.setValue(QStringLiteral("C_Xyed"), amount(Edit_Xyed).toDouble());
    CDS.post();
    PublicState& s = pub();
    const OleVariant packet = OleVariant::fromDataSet(CDS);
    return callServerChecked([&] { return s._Server->Update_Khxx(s.Client_Database, s.Result_Str, packet, zt); });
}

void TF_Set_CustomerAdd::fillFrom(const DataSet& row)
{
    const auto text = [&row](const char* f) { return row.value(QString::fromLatin1(f)).toString(); };
    Edit_ID->setText(text("C_ID"));
    Edit_Name->setText(text("C_Name"));
    Edit_Linkman->setText(text("C_Linkman"));
    Edit_Tel->setText(text("C_Tel"));
    Edit_Address->setText(text("C_Address"));
    Edit_BZ->setText(text("C_BZ"));
    // The type needs both its shown name and its code: the name is for the reader, while send
    // takes the code back through typeCode().
    setType(text("NoteName"), text("C_Type"));
    Edit_Zk->setText(fmt::fixed(row.value(QStringLiteral("xszk")).toDouble(), 3));
    // A salesman who is not in the list, or an empty name, gives at most 0 here and so selects the
    // empty item.
    ComboBox_Yg->setCurrentIndex(std::max(0, ComboBox_Yg->findText(text("C_Personnel_Name"))));
    // The price level is stored as the item's position, so the order of the items added in the
    // constructor must not change: 4 is the last one, "最近售价".
    ComboBox_Mrsj->setCurrentIndex(int(row.value(QStringLiteral("mrsj")).toInt()));
    Edit_Qcje->setText(fmt::fixed2(row.value(QStringLiteral("Customer_Qcje")).toDouble()));
    CheckBox_Stop->setChecked(row.value(QStringLiteral("C_Stop")).toBool());
    CheckBox_Mr->setChecked(row.value(QStringLiteral("mr")).toBool());
    Edit_Xyed->setText(fmt::fixed2(row.value(QStringLiteral("C_Xyed")).toDouble()));
}

// Resets the credit limit alone; discount, salesman and price level are not touched here.
void TF_Set_CustomerAdd::resetForNext() { Edit_Xyed->setText(QStringLiteral("0")); }

}   // namespace qm
