#pragma once
// "导入客户信息": customers in bulk from the first sheet of an Excel workbook, the rows sent
// to the server in groups; a failed row is logged and the next one goes on.
#include "backoffice/partners/CustomerImport.h"
#include "core/lists/ui/ImportWizard.h"
#include "platform/dataset/DataSet.h"

namespace qm {

class TF_InputCustomer : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_InputCustomer(QWidget* parent = nullptr);

    // Per target the chosen column (0 none), as the mapping grid shows it.
    partners::ImportMapping mapping() const;
    void import() { runImport(); }

    DataSet CDS;

protected:
    std::vector<int> autoMapping(const QStringList& choices) const override;
    void runImport() override;
};

}   // namespace qm
