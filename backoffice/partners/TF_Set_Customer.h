#pragma once
// "客户信息": the customer list with its type tree, a tab of the main window ("F_Set_Customer").
#include "backoffice/partners/PartnerListForm.h"

namespace qm {

class TF_Set_Customer : public PartnerListForm {
    Q_OBJECT
public:
    // customerTypes: the main window's customer-type tree; null loads the tree here.
    explicit TF_Set_Customer(QTreeWidget* customerTypes = nullptr, QWidget* parent = nullptr);
    // "导入": the import dialog, modal; the list is not refreshed.
    void import();

protected:
    QString listSql(const QString& typeCodes) const override;
    QString typeUseSql(const QString& code) const override;
    PartnerEditor* newEditor() override;
    void fillEditor(PartnerEditor* editor) override;
    int deleteOne(PublicState& s, const QString& code) override;
    int deleteMany(PublicState& s, const OleVariant& list) override;
    int moveRows(PublicState& s, const QString& type, const OleVariant& list) override;
};

}   // namespace qm
