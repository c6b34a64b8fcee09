/*
 * Adapts PartnerListForm to suppliers. supplierKind gives the base its captions, table and field
 * names, and supplierColumns describes the grid; the overrides supply the SQL texts, the editor
 * and the server calls. The calls return the server's integer result unchanged, so judging it is
 * left to the caller.
 */
#include "backoffice/partners/TF_Set_Provide.h"
#include "backoffice/partners/PartnerLists.h"
#include "backoffice/partners/TF_Set_ProvideAdd.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QLineEdit>

namespace qm {

namespace {

PartnerListForm::Kind supplierKind()
{
    PartnerListForm::Kind k;
    k.formName = QStringLiteral("F_Set_Provide");
    k.caption = QStringLiteral("供货商设置");
    k.noun = QStringLiteral("供货商");
    k.searchCaption = QStringLiteral("供货商编号或名称：");
    k.stoppedCaption = QStringLiteral("显示禁用供货商");
    k.typeTable = QStringLiteral("Provide_Type");
    k.idField = QStringLiteral("Provide_id");
    k.typeField = QStringLiteral("p_type");
    k.deleteListField = QStringLiteral("Provide_id");
    k.moveListField = QStringLiteral("Provide_id");
    k.listMenu = false;
    return k;
}

QList<GridColumn> supplierColumns()
{
    const auto col = [](const char* field, const char* title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
    };
    // The settings below address columns by position: 6 is the opening debt, 7 the disabled flag
    // and 8 the default flag. A column inserted before them shifts these numbers.
    QList<GridColumn> c{col("Provide_id", "供货商编号", 85), col("Provide_Name", "供货商名称", 160),
                        col("NoteName", "供货商类型", 90),   col("Provide_Linkman", "联系人", 70),
                        col("Provide_Tel", "联系电话", 100), col("Provide_Address", "联系地址", 160),
                        col("Provide_Qcje", "期初欠款", 80), col("Provide_Stop", "是否禁用", 60),
                        col("mr", "默认供货商", 70),         col("Provide_BZ", "备注", 150)};
    c[0].footer = FooterKind::Text;
    c[0].footerText = QStringLiteral("记录数：");
    c[1].footer = FooterKind::Count;
    c[6].footer = FooterKind::Sum;
    c[6].displayFormat = QStringLiteral("0.00");
    c[7].checkBox = c[8].checkBox = true;
    // Both flags are shown as check boxes but must not be changed in the grid; they are edited in
    // the supplier editor.
    c[7].readOnly = c[8].readOnly = true;
    return c;
}

}   // namespace

TF_Set_Provide::TF_Set_Provide(QTreeWidget* supplierTypes, QWidget* parent)
    : PartnerListForm(supplierKind(), supplierTypes, parent)
{
    addStandardButtons();
    finishLayout(supplierColumns());
}

QString TF_Set_Provide::listSql(const QString& typeCodes) const
{
    // Search text and check box are read at the moment of the call, so the statement matches what
    // the form shows then.
    return partners::supplierListSql({Edit1->text(), CheckBox1->isChecked(), typeCodes});
}

QString TF_Set_Provide::typeUseSql(const QString& code) const { return partners::supplierTypeUseSql(code); }

// The form is the editor's parent, so Qt deletes the editor with the form at the latest.
PartnerEditor* TF_Set_Provide::newEditor() { return new TF_Set_ProvideAdd(this); }

void TF_Set_Provide::fillEditor(PartnerEditor* editor)
{
    editor->fillFrom(CDS);
    // The opening debt is shown but locked when an existing supplier is changed; it can be typed
    // for a new one.
    editor->Edit_Qcje->setEnabled(false);
}

int TF_Set_Provide::deleteOne(PublicState& s, const QString& code)
{
    return s._Server->Delete_Ghsxx(s.Client_Database, s.Result_Str, code);
}

int TF_Set_Provide::deleteMany(PublicState& s, const OleVariant& list)
{
    return s._Server->Delete_Ghsxx_Pl(s.Client_Database, s.Result_Str, list);
}

int TF_Set_Provide::moveRows(PublicState& s, const QString& type, const OleVariant& list)
{
    return s._Server->Update_Ghsxx_lb(s.Client_Database, s.Result_Str, type, list);
}

}   // namespace qm
