#pragma once
// "导入会员信息": members in bulk from the first sheet of a workbook, sent to the server in
// groups in which each row is added or refused on its own; a refused row is logged with its
// reason and the others go on.
#include "backoffice/members/MemberImport.h"
#include "core/lists/ui/ImportWizard.h"

namespace qm {

class TF_M_InputMerber_New : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_M_InputMerber_New(QWidget* parent = nullptr);

    members::ImportMapping mapping() const;
    void import() { runImport(); }

protected:
    std::vector<int> autoMapping(const QStringList& choices) const override;
    void runImport() override;

private:
    QStringList saveRows(std::span<const members::MemberInput> rows);
};

}   // namespace qm
