/*
 * Builds the dialog for adding or changing one supplier on top of PartnerEditor, using just the
 * boxes the base provides. fillFrom loads them from a row of the supplier list, and send packs
 * them into a row of CDS and hands it to the server with zt. The field names of the list and of
 * the packet differ in places, so the two methods have to be kept in step by hand.
 */
#include "backoffice/partners/TF_Set_ProvideAdd.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

TF_Set_ProvideAdd::TF_Set_ProvideAdd(QWidget* parent)
    : PartnerEditor({QStringLiteral("F_Set_ProvideAdd"), QStringLiteral("添加供货商"), QStringLiteral("修改供货商"),
                     QStringLiteral("供货商"), QStringLiteral("禁用该供货商"), QStringLiteral("默认供货商")},
                    parent)
{
    layOut({{QStringLiteral("供货商编号："), Edit_ID},
            {QStringLiteral("供货商名称："), Edit_Name},
            {QStringLiteral("供货商类型："), Edit_Type},
            {QStringLiteral("期初欠款："), Edit_Qcje},
            {QStringLiteral("联系人："), Edit_Linkman},
            {QStringLiteral("联系电话："), Edit_Tel},
            {QStringLiteral("联系地址："), Edit_Address},
            {QStringLiteral("备    注："), Edit_BZ}});
    setEnterChain({Edit_ID, Edit_Name, Edit_Type, Edit_Qcje, Edit_Linkman, Edit_Tel, Edit_Address, Edit_BZ},
                  Button_Save);
    resize(420, 360);
}

void TF_Set_ProvideAdd::fillFrom(const DataSet& row)
{
    const auto text = [&row](const char* f) { return row.value(QString::fromLatin1(f)).toString(); };
    Edit_ID->setText(text("Provide_id"));
    Edit_Name->setText(text("Provide_Name"));
    Edit_Linkman->setText(text("Provide_Linkman"));
    Edit_Tel->setText(text("Provide_Tel"));
    Edit_Address->setText(text("Provide_Address"));
    // setType takes the shown name first and the code second; send later reads the code through
    // typeCode().
    setType(text("NoteName"), text("p_type"));
    Edit_Qcje->setText(fmt::fixed2(row.value(QStringLiteral("Provide_Qcje")).toDouble()));
    Edit_BZ->setText(text("Provide_BZ"));
    CheckBox_Stop->setChecked(row.value(QStringLiteral("Provide_Stop")).toBool());
    CheckBox_Mr->setChecked(row.value(QStringLiteral("mr")).toBool());
}

// The server writes the automatic supplier number into code through the reference; the return
// value tells whether the call was accepted.
bool TF_Set_ProvideAdd::fetchCode(QString& code)
{
    PublicState& s = pub();
    return callServerChecked([&] { return s._Server->Get_AutoGhsid(s.Client_Database, s.Result_Str, code); });
}

bool TF_Set_ProvideAdd::send(int zt)
{
    partners::createSupplierPacket(CDS);
    CDS.append();
    CDS.setValue(QStringLiteral("Provide_id"), Edit_ID->text().trimmed());
    CDS.setValue(QStringLiteral("Provide_Name"), Edit_Name->text().trimmed());
    CDS.setValue(QStringLiteral("Provide_Linkman"), Edit_Linkman->text().trimmed());
    CDS.setValue(QStringLiteral("Provide_Tel"), Edit_Tel->text().trimmed());
    CDS.setValue(QStringLiteral("Provide_Address"), Edit_Address->text().trimmed());
    // The list delivers this amount as Provide_Qcje, the packet carries it as Provide_Money. It is
    // sent even while the box is locked for an existing supplier.
    CDS.setValue(QStringLiteral("Provide_Money"), amount(Edit_Qcje));
    CDS.setValue(QStringLiteral("Provide_BZ"), Edit_BZ->text());
    CDS.setValue(QStringLiteral("Provide_Stop"), CheckBox_Stop->isChecked());
    CDS.setValue(QStringLiteral("mr"), CheckBox_Mr->isChecked());
    CDS.setValue(QStringLiteral("P_Type"), typeCode());
    CDS.setValue(QStringLiteral("u_name"), pub().U_Name);
    CDS.post();
    PublicState& s = pub();
    // Taken after post(), so that the pending row is part of the packet.
    const OleVariant packet = OleVariant::fromDataSet(CDS);
    return callServerChecked([&] { return s._Server->Update_Ghsxx(s.Client_Database, s.Result_Str, packet, zt); });
}

}   // namespace qm
