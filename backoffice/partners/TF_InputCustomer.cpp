/*
 * Lets the operator match sheet columns to customer fields and imports the rows. The ImportWizard
 * base supplies the sheet and the chosen columns; runImport checks them, passes the rows on for
 * saving and shows the resulting log.
 */
#include "backoffice/partners/TF_InputCustomer.h"
#include "core/ui/UiService.h"

namespace qm {

TF_InputCustomer::TF_InputCustomer(QWidget* parent)
    : ImportWizard(QStringLiteral("F_InputCustomer"), QStringLiteral("导入客户信息"), partners::importTargetCaptions(),
                   0, parent)
{
    resize(560, 480);
}

std::vector<int> TF_InputCustomer::autoMapping(const QStringList& choices) const
{
    const partners::ImportMapping m = partners::autoMap(choices);
    return {m.begin(), m.end()};
}

partners::ImportMapping TF_InputCustomer::mapping() const
{
    partners::ImportMapping m{};
    const std::vector<int> chosen = chosenColumns();
    // Targets without a chosen column keep the 0 from the initialization, meaning none.
    std::copy_n(chosen.begin(), std::min(chosen.size(), m.size()), m.begin());
    return m;
}

void TF_InputCustomer::runImport()
{
    // Customers cannot be stored without a code, so this mapping is required.
    if (mapping()[partners::Code] == 0) {
        ui::info(QStringLiteral("请选客户编号对应字段！"));
        return;
    }
    ui::BusyCursor busy;
    const partners::ImportRun run = partners::runImport(
        sheet(), mapping(),
        [this](std::span<const partners::ImportRow> rows) { return partners::saveImportRows(CDS, rows); });
    showLog(run.log);
}

}   // namespace qm
