/*
 * Turns the shared partner list into the customer list. It supplies the names of the customer
 * table's fields, the grid columns, the filter for the query and the three server calls, while
 * PartnerListForm decides when each is used. The import dialog is the one action added here.
 */
#include "backoffice/partners/TF_Set_Customer.h"
#include "backoffice/partners/PartnerLists.h"
#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/TF_Set_CustomerAdd.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace qm {

namespace {

// These texts are field and table names as well as captions: the base reads CDS and writes moved
// rows through them, so they must match the columns that customerListSql selects.
PartnerListForm::Kind customerKind()
{
    PartnerListForm::Kind k;
    k.formName = QStringLiteral("F_Set_Customer");
    k.caption = QStringLiteral("客户信息");
    k.noun = QStringLiteral("客户");
    k.searchCaption = QStringLiteral("客户编号或名称：");
    k.stoppedCaption = QStringLiteral("显示禁用客户");
    k.typeTable = QStringLiteral("Customer_Type");
    k.idField = QStringLiteral("C_ID");
    k.typeField = QStringLiteral("C_Type");
    k.deleteListField = QStringLiteral("c_id");
    k.moveListField = QStringLiteral("C_ID");
    return k;
}

QList<GridColumn> customerColumns()
{
    const auto col = [](const char* field, const char* title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
    };
    QList<GridColumn> c{col("C_ID", "客户编号", 80),
                        col("C_Name", "客户名称", 150),
                        col("NoteName", "客户类型", 80),
                        col("C_Linkman", "联系人", 70),
                        col("C_Tel", "联系电话", 100),
                        col("C_Address", "联系地址", 150),
                        col("Customer_Qcje", "期初欠款", 80),
                        col("xszk", "销售折扣", 65),
                        col("C_Personnel_Name", "业务员", 65),
                        col("mrsjbz", "默认售价", 70),
                        col("C_Xyed", "信用额度", 80),
                        col("C_Stop", "是否禁用", 60),
                        col("mr", "默认客户", 60),
                        col("C_BZ", "备注", 150)};
    // The settings below address columns by position, so inserting or moving a column above means
    // renumbering them: 6 is the opening debt, 7 the discount, 10 the credit limit, 11 and 12 the
    // two flags.
    c[0].footer = FooterKind::Text;
    c[0].footerText = QStringLiteral("记录数：");
    c[1].footer = FooterKind::Count;
    c[6].footer = FooterKind::Sum;
    c[6].displayFormat = c[10].displayFormat = QStringLiteral("0.00");
    c[7].displayFormat = QStringLiteral("0.000");
    c[11].checkBox = c[12].checkBox = true;
    c[11].readOnly = c[12].readOnly = true;
    return c;
}

}   // namespace

TF_Set_Customer::TF_Set_Customer(QTreeWidget* customerTypes, QWidget* parent)
    : PartnerListForm(customerKind(), customerTypes, parent)
{
    // The buttons come before finishLayout, which closes the bar with a stretch.
    addStandardButtons([this] { import(); });
    finishLayout(customerColumns());
}

void TF_Set_Customer::import()
{
    TF_InputCustomer dialog(this);
    dialog.exec();
}

QString TF_Set_Customer::listSql(const QString& typeCodes) const
{
    partners::CustomerFilter f;
    f.search = Edit1->text();
    f.showStopped = CheckBox1->isChecked();
    f.typeCodes = typeCodes;
    // With Setup_Mrkh on, the operator sees the customers of the salesman in Ht_Myyg. If that name
    // is empty, customerListSql adds no condition and the list is not narrowed.
    if (pub().Setup_Mrkh) f.salesman = pub().Ht_Myyg;
    return partners::customerListSql(f);
}

QString TF_Set_Customer::typeUseSql(const QString& code) const { return partners::customerTypeUseSql(code); }

// The caller owns the result; add and change hold it in a unique_ptr.
PartnerEditor* TF_Set_Customer::newEditor() { return new TF_Set_CustomerAdd(this); }

// Called with the cursor on the row to change. The opening debt is shown but locked here, so it
// can be entered only while a customer is being added.
void TF_Set_Customer::fillEditor(PartnerEditor* editor)
{
    editor->fillFrom(CDS);
    editor->Edit_Qcje->setEnabled(false);
}

// Returns the server's result code for the base's callServerChecked to judge; the list delete and
// the move below work the same way.
int TF_Set_Customer::deleteOne(PublicState& s, const QString& code)
{
    return s._Server->Delete_KHxx(s.Client_Database, s.Result_Str, code);
}

int TF_Set_Customer::deleteMany(PublicState& s, const OleVariant& list)
{
    return s._Server->Delete_Khxx_Pl(s.Client_Database, s.Result_Str, list);
}

int TF_Set_Customer::moveRows(PublicState& s, const QString& type, const OleVariant& list)
{
    return s._Server->Update_Khxx_lb(s.Client_Database, s.Result_Str, type, list);
}

}   // namespace qm
