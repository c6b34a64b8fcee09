#include "backoffice/partners/TF_InputCustomer.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

namespace qm {

TF_InputCustomer::TF_InputCustomer(QWidget* parent)
    : ImportWizard(QStringLiteral("F_InputCustomer"), QStringLiteral("导入客户信息"), partners::importTargetCaptions(), 0, parent)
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
    std::copy_n(chosen.begin(), std::min(chosen.size(), m.size()), m.begin());
    return m;
}

QString TF_InputCustomer::saveRow(const partners::ImportRow& row)
{
    partners::fillImportPacket(CDS, row, pub().U_Name);
    const OleVariant packet = OleVariant::fromDataSet(CDS);
    PublicState& s = pub();
    QString message;
    callServerTold([&] { return s._Server->Update_Khxx(s.Client_Database, s.Result_Str, packet, 0); }, &message);
    return message;
}

void TF_InputCustomer::runImport()
{
    if (mapping()[partners::Code] == 0) {
        ui::info(QStringLiteral("请选客户编号对应字段！"));
        return;
    }
    ui::BusyCursor busy;
    const partners::ImportRun run =
        partners::runImport(sheet(), mapping(), [this](const partners::ImportRow& row) { return saveRow(row); });
    showLog(run.log);
}

} // namespace qm
