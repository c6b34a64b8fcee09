/*
 * Tests and switches the side the counter works on. Going offline opens the local file and checks
 * its contents; going online connects to the stored endpoint, makes sure an account set is chosen
 * and signs the operator in again. Net_zt is written as the last step of either path, so a step
 * that fails leaves the counter working as before.
 */
#include "pos/data/NetSwitch.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "core/net/SignInProof.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"

namespace qm::pos {

namespace {
const QString kConnectFailed = QStringLiteral("连接服务器失败！");
const QString kLocalFailed = QStringLiteral("连接本地数据库失败！");

bool connectStored()
{
    QString host;
    QString port;
    storedEndpoint(host, port);
    // A blank name or port fails here without a connection attempt.
    return !host.trimmed().isEmpty() && !port.trimmed().isEmpty() && Load_Server(host.trimmed(), port.trimmed());
}
}   // namespace

void storedEndpoint(QString& host, QString& port)
{
    const IniFile ini = IniFile::sysSetup();
    host = ini.readString(QStringLiteral("Server"), QStringLiteral("S_Name"));
    port = ini.readString(QStringLiteral("Server"), QStringLiteral("S_Port"), QStringLiteral("8080"));
}

void testNetwork(bool online)
{
    if (online) {
        ui::info(connectStored() ? QStringLiteral("连接服务器成功！") : kConnectFailed);
        return;
    }
    QString outcome;
    ui::info(Conn_ClientADO(outcome) ? QStringLiteral("连接本地数据库成功！") : kLocalFailed);
}

SwitchOutcome switchNetwork(bool online)
{
    if (!online) {
        QString outcome;
        if (!Conn_ClientADO(outcome)) {
            ui::info(kLocalFailed);
            return SwitchOutcome::ClosedUnchanged;
        }
        if (const QString refusal = offlineRefusal(*localDatabase()); !refusal.isEmpty()) {
            ui::info(refusal);
            return SwitchOutcome::ClosedUnchanged;
        }
        // From here SQL texts go to the local file, which is why it was opened and checked first.
        posState().Net_zt = 2;
        return SwitchOutcome::Switched;
    }
    if (!connectStored()) {
        ui::info(kConnectFailed);
        return SwitchOutcome::StayOpen;
    }
    PublicState& s = pub();
    if (s.Client_Database.isEmpty()) {
        QString reason;
        // An empty reason, as after a choice that was not made in the dialog, shows nothing.
        if (!UpdateClient::Select_Account_Update(0, reason) && !reason.isEmpty()) ui::showMessage(reason);
        // The account set decides, not the call's result: every later server call passes
        // Client_Database.
        if (s.Client_Database.isEmpty()) return SwitchOutcome::StayOpen;
    }
    // The new connection is a new session at the server: the operator signs in on it as the
    // first sign-in did before the counter works online. A refusal (a password changed at the
    // server, say) is told and the counter stays offline.
    QString told;
    if (!callServerTold([&] { return signInRememberedAgain(&s.Result_Str); }, &told)) {
        if (!told.isEmpty()) ui::showMessage(told);
        return SwitchOutcome::StayOpen;
    }
    posState().Net_zt = 1;
    return SwitchOutcome::Switched;
}

}   // namespace qm::pos
