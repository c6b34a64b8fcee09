#pragma once
// The front desk's per-run state beside core/net's PublicState (account set, operator, id and
// branch), its rights test, its endpoint rule, its sign-in steps and the shop settings it
// reads at start-up. No widgets: the main window installs what the sign-in fills on screen.
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include <QString>
#include <functional>

namespace qm {
class DataSet;
}

namespace qm::desk {

struct DeskState {
    QString Posqx;   // front-desk rights, one character per right
    int qtdj = 0;    // save mode of a sheet: 0 final save, 1 temporary save, 2 ask each time
    QString ckmc;    // the warehouse whose stock the front desk sells; empty when none is set
};
DeskState& deskState();

inline const QString kAdminName = QStringLiteral("admin");
// "admin" is never read from its row: every front-desk right.
inline constexpr int kAdminDeskRightsLength = 57;

// Granted only by the character '1' (core/session's programRightAllowed, the counter's rule).
bool HasDeskRight(rights::ProgramRight right);
// The test a guarded action makes first: a refusal shows TF_Popedom.
bool TestDeskRight(rights::ProgramRight right);

// SysSetup.ini [user]: SoftVer 1 (single machine) "127.0.0.1" and server_port, otherwise
// server_name and server_port; the port defaults to "8080". Always true.
bool GetServer(QString& host, QString& port);
// Makes LinkData read the endpoint by the rule above.
void installDeskEndpoint();

// The operators of the sign-in dialog: those who may sign in at the front desk (u_zj<>0).
bool loadOperators(DataSet& CDS_Czy);
// Rights and branch of the operator at the current row of CDS_Czy, for the operator in U_Name.
void Set_Czy_Qx(DataSet& CDS_Czy);

// The sign-in: name listed, password (Yz_use), registration (czydl, client version 50, 0 and 5
// admit), then U_Name, the rights, the operator's templates (the hook the main window
// installs) and Dl_Date. Nothing of the signed-in operator changes unless the result is Done.
SignInResult signIn(DataSet& CDS_Czy, const QString& name, const QString& password);
void setTemplatesLoader(std::function<void()> load);

// The one Sys_Setup row: ckmc, qtdj and Setup_ygxx (core/net's pub(), which the staff list
// reads). False when the query failed (shown); the state then stays.
bool readShopSettings();

}   // namespace qm::desk
