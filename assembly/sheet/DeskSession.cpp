/*
 * Signs an operator in at the front desk and keeps the result for the run, partly in the local
 * DeskState and partly in core/net's pub(). signIn passes the list, password and registration
 * checks in turn, and only then lets Set_Czy_Qx copy rights, id and branch from the operator's
 * row. The rights tests read the string left in Posqx. The shop settings are read by a separate
 * call that does not depend on a sign-in.
 */
#include "assembly/sheet/DeskSession.h"
#include "core/net/Endpoint.h"
#include "core/net/SignInProof.h"
#include "core/net/U_Public.h"
#include "core/session/ProgramRights.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"
#include <QDateTime>

namespace qm::desk {

namespace {

std::function<void()> g_loadTemplates;

// A closed or empty data set and an absent field all give an empty string, so callers need no
// check of their own.
QString text(const DataSet& ds, const char* field)
{
    if (!ds.active() || ds.isEmpty()) return {};
    const int i = ds.fieldIndex(QLatin1String(field));
    return i < 0 ? QString() : ds.value(i).toString();
}

}   // namespace

DeskState& deskState()
{
    static DeskState state;
    return state;
}

bool HasDeskRight(rights::ProgramRight right) { return programRightAllowed(deskState().Posqx, right.position); }

bool TestDeskRight(rights::ProgramRight right) { return TestProgramRight(deskState().Posqx, right); }

bool GetServer(QString& host, QString& port)
{
    const IniFile ini = IniFile::sysSetup();
    const QString user = QStringLiteral("user");
    port = ini.readString(user, QStringLiteral("server_port"), QStringLiteral("8080"));
    host = ini.readInteger(user, QStringLiteral("SoftVer"), 0) == 1
        ? QStringLiteral("127.0.0.1")
        : ini.readString(user, QStringLiteral("server_name"));
    return true;
}

void installDeskEndpoint()
{
    setEndpointReader([](QString& host, QString& port) { return GetServer(host, port); });
}

bool loadOperators(DataSet& CDS_Czy)
{
    return Select_SQL(QStringLiteral("select * from Users where u_zj<>0"), CDS_Czy);
}

void Set_Czy_Qx(DataSet& CDS_Czy)
{
    PublicState& s = pub();
    if (s.U_Name == kAdminName) {
        deskState().Posqx = QString(kAdminDeskRightsLength, QLatin1Char('1'));
        s.Uses_ID = QStringLiteral("01");
    } else {
        deskState().Posqx = text(CDS_Czy, "U_zjqx");
        s.Uses_ID = text(CDS_Czy, "id");
    }
    // The branch comes from the row even for admin, whose rights and id are fixed above.
    s.Chain_ID = text(CDS_Czy, "Chain_ID");
    s.Chain_Name = text(CDS_Czy, "Chain_Name");
}

SignInResult signIn(DataSet& CDS_Czy, const QString& name, const QString& password)
{
    if (const SignInResult listed = checkListed(CDS_Czy, name); listed != SignInResult::Done) return listed;
    if (!checkOperatorPassword(name, password)) return SignInResult::PasswordRefused;
    if (!Czy_dl(name)) return SignInResult::RegistrationRefused;
    PublicState& s = pub();
    rememberSignIn({s.Client_Database, name, password.trimmed(), 50});
    // U_Name must be set before Set_Czy_Qx, which compares it with kAdminName to choose between
    // the fixed rights and the row's U_zjqx.
    s.U_Name = name;
    desk::Set_Czy_Qx(CDS_Czy);
    if (g_loadTemplates) g_loadTemplates();
    s.Dl_Date = fmt::dateTime(QDateTime::currentDateTime());
    return SignInResult::Done;
}

void setTemplatesLoader(std::function<void()> load) { g_loadTemplates = std::move(load); }

bool readShopSettings()
{
    DataSet row;
    if (!Select_SQL(QStringLiteral("select * from Sys_Setup"), row)) return false;
    // A table without a row counts as success, and the settings keep the values they had.
    if (!row.active() || row.isEmpty()) return true;
    row.first();
    DeskState& d = deskState();
    d.ckmc = text(row, "ckmc").trimmed();
    d.qtdj = int(row.valueIfAny(QStringLiteral("qtdj")).toInt());
    pub().Setup_ygxx = row.valueIfAny(QStringLiteral("Setup_ygxx")).toBool();
    return true;
}

}   // namespace qm::desk
