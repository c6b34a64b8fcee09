#pragma once
// "供货商设置": the supplier list with its type tree, a tab of the main window ("F_Set_Provide").
#include "backoffice/partners/PartnerListForm.h"

namespace qm {

class TF_Set_Provide : public PartnerListForm {
    Q_OBJECT
public:
    // supplierTypes: the main window's supplier-type tree; null loads the tree here.
    explicit TF_Set_Provide(QTreeWidget* supplierTypes = nullptr, QWidget* parent = nullptr);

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
