/*
 * Fits the general import wizard to members. The wizard supplies the sheet and the chosen columns;
 * the code here turns the choices into a member mapping and hands both to the import run. That run
 * calls back into saveRows with groups of rows, and the resulting log is shown at the end.
 */
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

namespace qm {

TF_M_InputMerber_New::TF_M_InputMerber_New(QWidget* parent)
    : ImportWizard(QStringLiteral("F_M_InputMerber_New"), QStringLiteral("导入会员信息"),
                   members::importFieldCaptions(), 1, parent)
{
    resize(560, 520);
}

std::vector<int> TF_M_InputMerber_New::autoMapping(const QStringList& choices) const
{
    const members::ImportMapping m = members::autoMapMembers(choices);
    return {m.begin(), m.end()};
}

members::ImportMapping TF_M_InputMerber_New::mapping() const
{
    // Starts as zeros, and 0 means no column chosen. Choices of 2, 0, 5 fill the first three
    // fields and leave the rest at 0; surplus choices are dropped.
    members::ImportMapping m{};
    const std::vector<int> chosen = chosenColumns();
    std::copy_n(chosen.begin(), std::min(chosen.size(), m.size()), m.begin());
    return m;
}

QStringList TF_M_InputMerber_New::saveRows(std::span<const members::MemberInput> rows)
{
    const OleVariant packet = members::importPacket(rows);
    PublicState& s = pub();
    OleVariant reply;
    QString localError;
    const std::optional<int> result = callServerQuiet(
        [&] { return s._Server->Update_Hyxx_Pl(s.Client_Database, s.Result_Str, packet, reply); }, &localError);
    // A failed call also goes through here: the result, both error texts and the row count are
    // what the outcomes are built from.
    return members::importOutcomes(result, s.Result_Str, localError, reply, rows.size());
}

void TF_M_InputMerber_New::runImport()
{
    // The member code is the one field that must be mapped; without it nothing is sent.
    if (mapping()[members::ImportCode] == 0) {
        ui::info(QStringLiteral("请选会员编号对应字段！"));
        return;
    }
    ui::BusyCursor busy;
    const PublicState& s = pub();
    const members::MemberImportRun run = members::runMemberImport(
        sheet(), mapping(), s.U_Name, s.Chain_ID,
        [this](std::span<const members::MemberInput> rows) { return saveRows(rows); });
    showLog(run.log);
}

}   // namespace qm
