#pragma once
// "添加供货商" / "修改供货商": one supplier record (the contract is PartnerEditor's). Also
// opened by the supplier picker. Enter in the remark box saves.
#include "backoffice/partners/PartnerEditor.h"

namespace qm {

class TF_Set_ProvideAdd : public PartnerEditor {
    Q_OBJECT
public:
    explicit TF_Set_ProvideAdd(QWidget* parent = nullptr);
    void fillFrom(const DataSet& row) override;

protected:
    bool fetchCode(QString& code) override;
    bool send(int zt) override;
};

}   // namespace qm
