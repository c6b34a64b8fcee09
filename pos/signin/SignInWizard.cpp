/*
 * Takes a counter from a proposed server endpoint to a signed-in operator whose rights,
 * warehouses, settings and salespeople are loaded. The wizard's step methods return the page to
 * show, and a refused step returns the page it was on. next() opens the server or the local file
 * and records which one in Net_zt; the operator list is read on the way to the sign-in page.
 * signIn() and handoverSignIn() run the same two stages, checkOperator() and then setUpOperator(),
 * and leave their results in the shared pub() and posState(). The check must come first because it
 * sets U_Name, which the rights and the status panes read.
 */
#include "pos/signin/SignInWizard.h"
#include "pos/data/UpdateClient.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/net/SignInProof.h"
#include "core/session/Session.h"
#include "core/sms/SmsService.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QThread>

namespace qm::pos {

namespace {

// Both functions are empty until setLoadSysHooks() runs; Load_Sys() tests each before calling it,
// so a sign-in also works with neither attached.
LoadSysHooks g_hooks;

const QString kUser = QStringLiteral("user");
const QString kServer = QStringLiteral("Server");
const QString kPos = QStringLiteral("POS");
const QString kConnectFailed = QStringLiteral("连接服务器失败！");

// Reads the current row; a closed or empty set gives an empty string, so callers need no row check
// of their own.
QString text(DataSet& ds, const char* field)
{
    return ds.active() && !ds.isEmpty() ? ds.valueIfAny(QLatin1String(field)).toString() : QString();
}

bool flag(DataSet& ds, const char* field)
{
    return ds.active() && !ds.isEmpty() && ds.valueIfAny(QLatin1String(field)).toBool();
}

QString now() { return fmt::dateTime(QDateTime::currentDateTime()); }

}   // namespace

QString wizardCaption(WizardPage page)
{
    // SignIn leaves the switch for the last return, which also covers a value outside the enum.
    switch (page) {
    case WizardPage::Network:
        return QStringLiteral("选择联网方式");
    case WizardPage::Accounts:
        return QStringLiteral("选择账套");
    case WizardPage::Update:
        return QStringLiteral("更新本地数据库");
    case WizardPage::SignIn:
        break;
    }
    return QStringLiteral("登录");
}

// A missing key counts as 0. The wizard keeps one reading in m_softVer for its pages, while
// Load_Sys() and takeLocalData() read the file again.
int softVer() { return IniFile::sysSetup().readInteger(kUser, QStringLiteral("SoftVer"), 0); }

QString hostedServerHost()
{
    const QString host = IniFile(inProgramFolder(QStringLiteral("Deploy.ini")))
                             .readString(QStringLiteral("Connection"), QStringLiteral("HostedServer"))
                             .trimmed();
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

EndpointProposal proposeEndpoint(int softVer)
{
    // The server the back office of this folder signs in to ([user] server_name and
    // server_port): the counter it starts, or one started beside it, works with the same one.
    QString sharedHost;
    QString sharedPort;
    GetServer(sharedHost, sharedPort);
    sharedHost = sharedHost.trimmed();
    sharedPort = sharedPort.trimmed();
    EndpointProposal p;
    if (softVer <= 0) {
        p.singleMachineLabel = true;
        p.server = sharedHost.isEmpty() ? hostedServerHost() : sharedHost;
        p.port = sharedPort.isEmpty() ? QStringLiteral("8019") : sharedPort;
    } else if (softVer == 1) {
        p.singleMachineLabel = true;
        p.server = QStringLiteral("127.0.0.1");
        p.serverEnabled = false;
        p.port = sharedPort.isEmpty() ? QStringLiteral("8080") : sharedPort;
    } else {
        p.offlineEnabled = true;
        const IniFile ini = IniFile::sysSetup();
        p.server = ini.readString(kServer, QStringLiteral("S_Name"));
        p.port = ini.readString(kServer, QStringLiteral("S_Port"), QStringLiteral("8080"));
        // A counter that has not chosen its server yet starts from the back office's.
        if (p.server.trimmed().isEmpty() && !sharedHost.isEmpty()) {
            p.server = sharedHost;
            // The port is replaced only together with the server and only by a real value;
            // otherwise S_Port, or 8080 when that key is missing, stays.
            if (!sharedPort.isEmpty()) p.port = sharedPort;
        }
    }
    return p;
}

bool updatePageOffered(int softVer)
{
    return softVer >= 2 && IniFile::sysSetup().readBool(kPos, QStringLiteral("Update"), false);
}

// A missing key reads as false, so the tick shows as set and page 3 is not offered until someone
// clears it.
bool updateTickShown() { return !IniFile::sysSetup().readBool(kPos, QStringLiteral("Update"), false); }

void storeUpdateTick(bool ticked)
{
    IniFile ini = IniFile::sysSetup();
    ini.writeBool(kPos, QStringLiteral("Update"), !ticked);
}

void setLoadSysHooks(LoadSysHooks hooks) { g_hooks = std::move(hooks); }

// Branches on U_Name, so that must already name the operator, and the set must stand on that
// operator's row. The administrator gets a string of '1' in every position, the id 01 and a limit
// of 1000000 instead of the row's values; the branch comes from the row in both cases.
void Set_Czy_Qx(DataSet& CDS_Czy)
{
    PublicState& s = pub();
    PosState& p = posState();
    if (s.U_Name != kAdminName) {
        p.Posqx = text(CDS_Czy, "U_POS");
        s.Uses_ID = text(CDS_Czy, "id");
        p.u_mryg = text(CDS_Czy, "mryg");
        p.u_yhje = CDS_Czy.valueIfAny(QStringLiteral("yhje")).toCurrency().rounded(4);
    } else {
        p.Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
        s.Uses_ID = QStringLiteral("01");
        p.u_mryg.clear();
        p.u_yhje = Currency::fromDouble(1000000.0);
    }
    s.Chain_ID = text(CDS_Czy, "Chain_ID");
    s.Chain_Name = text(CDS_Czy, "Chain_Name");
}

// The warehouse index, the display and the data-keys pane are set before the first query, so they
// have changed even when this returns false.
bool Load_Sys()
{
    PosState& p = posState();
    const IniFile ini = IniFile::sysSetup();
    if (g_hooks.writeDefaultReceiptLayout) g_hooks.writeDefaultReceiptLayout();
    p.warehouseIndex = ini.readInteger(QStringLiteral("Form1"), QStringLiteral("AdvComboBox_ck"), -1);
    // The display opened at the start stays open when the next operator signs in.
    const int display = ini.readInteger(QStringLiteral("F_xp"), QStringLiteral("COM_KX"), 0);
    // Port 0, the default, opens nothing. KX_Open takes the hook's answer, so a display that
    // failed to open is tried again at the next sign-in.
    if (!p.KX_Open && display > 0 && g_hooks.openDisplay) p.KX_Open = g_hooks.openDisplay(display);
    const int edition = softVer();
    setStatusPane(StatusPane::DataKeys,
                  edition <= 1 ? QString() : QStringLiteral("上传本地数据：Ctrl+2  下载服务器数据：Ctrl+3"));

    DataSet setup;
    if (!Select_SQL(QStringLiteral("select * from Sys_Setup"), setup)) return false;
    // The shared parameters and Sys_Setup.ini [IC] as the back office reads them.
    applySetup(setup);
    p.POSws = int(setup.valueIfAny(QStringLiteral("POSws")).toInt());
    p.POSws_zt = flag(setup, "POSws_zt");
    p.xjyh = text(setup, "xjyh");
    if (p.xjyh.isEmpty()) p.xjyh = QStringLiteral("现金");
    p.P_MinimumPrice_TS = flag(setup, "P_MinimumPrice_TS");
    p.SelectMH = flag(setup, "SelectMH");
    p.Fkc = flag(setup, "Fkc");
    p.Setup_ygxx = flag(setup, "Setup_ygxx");
    p.IC = flag(setup, "IC");

    DataSet plan;
    if (!Select_SQL(QStringLiteral("select jfxf from Member_JF"), plan)) return false;
    // Read by position because the query selects a single column; without a row the value is 0.
    p.xfjf = plan.active() && !plan.isEmpty() && plan.fieldCount() > 0 ? int(plan.value(0).toInt()) : 0;
    // Taken after both queries succeeded, so a failed load keeps the earlier time.
    p.DLsj = now();
    PublicState& s = pub();
    setStatusPane(StatusPane::Operator, QStringLiteral("操作员：") + s.U_Name);
    setStatusPane(StatusPane::Hints,
                  p.Net_zt == 1 ? QStringLiteral("网络状态：联网") : QStringLiteral("网络状态：断网"));
    setStatusPane(StatusPane::Branch, QStringLiteral("分店名称：") + s.Chain_Name);
    // Only the text is stored here, nothing is run. The join drops members whose type has no row
    // in Member_Type.
    p.Hyxx_SQL = QStringLiteral(
        " select M_ID,M_Name,M_NameShort,M_Type,M_Integral,M_Money,M_Consume,M_Pass,dzl,M_Tel,M_T_Jf,zdsj from "
        "Member,Member_Type where Member.M_Type=Member_Type.M_T_Name and M_State=0");
    return true;
}

// Needs Setup_ygxx from Load_Sys() and Chain_Name from Set_Czy_Qx(), which decide whether the list
// is limited to the branch. The names are cleared only after the query succeeded, so a failure
// leaves the caller's list as it was.
bool Load_Ygxx(QStringList& names)
{
    ui::BusyCursor busy;
    QString sqlText = QStringLiteral("select Personnel_Name from PersonnelBasic where Personnel_Stop=0");
    if (posState().Setup_ygxx) sqlText += QStringLiteral(" and Chain_Name=") + sql::quote(pub().Chain_Name);
    DataSet staff;
    if (!Select_SQL(sqlText, staff)) return false;
    names.clear();
    if (staff.active())
        for (staff.first(); !staff.eof(); staff.next()) names << staff.value(0).toString();
    return true;
}

// The caller's set stays filled after the names are copied, because the password check and the
// rights work on the same rows later.
bool Load_Czy(DataSet& CDS_Czy, QStringList& names)
{
    if (!Select_SQL(QStringLiteral("select * from Users where u_qt<>0"), CDS_Czy)) return false;
    names.clear();
    const int n = CDS_Czy.fieldIndex(QStringLiteral("U_Name"));
    if (n >= 0)
        for (CDS_Czy.first(); !CDS_Czy.eof(); CDS_Czy.next()) names << CDS_Czy.value(n).toString();
    // The loop ends past the last row; this puts the set back on a real one.
    if (CDS_Czy.active()) CDS_Czy.first();
    return true;
}

namespace {

// The operators with their password hashes for the offline sign-in come only to a connection
// whose operator proved a password: a counter that keeps a local file takes them now. One that
// may work offline and never had a download takes all of it with them, so that going offline
// later finds what its sign-in and sales read.
void takeLocalData(const SignInWizard::Status& status)
{
    // Declared before the engine, whose callback holds it by reference, so it outlives the engine.
    // The lines are written out only on failure.
    QStringList log;
    UpdateClient engine([&](const QString& line) { log << line; });
    const bool mayGoOffline = softVer() >= 2;
    if (mayGoOffline && status) status(QStringLiteral("正在下载服务器数据..."));
    const bool done = mayGoOffline ? engine.Update_AtSignIn() : engine.Update_Operators();
    // The sign-in goes on either way: offline work is refused until a download completes.
    if (!done)
        qWarning().noquote() << "The local data were not downloaded at the sign-in:" << log.join(QLatin1Char('\n'));
}

// Steps 1 to 4 of both sign-ins; U_Name is set just before the registration.
PosSignInResult checkOperator(DataSet& CDS_Czy, const QString& name, const QString& password,
                              const SignInWizard::Status& status)
{
    switch (checkListed(CDS_Czy, name)) {
    case SignInResult::NoOperator:
        return PosSignInResult::NoOperator;
    case SignInResult::Done:
        break;
    default:
        return PosSignInResult::UnknownOperator;
    }
    // A refusal returns before U_Name is assigned, so at a handover a wrong password leaves the
    // previous operator's name in place.
    if (!verifyOperatorPassword(name, password)) {
        ui::info(QStringLiteral("密码不正确，请重新输入！"));
        return PosSignInResult::PasswordRefused;
    }
    PublicState& s = pub();
    s.U_Name = name;
    if (!Czy_dl()) return PosSignInResult::RegistrationRefused;
    // Kept for the connection's coming back (Test_Net), and offline for the connection of the
    // upload or of going online, each of which proves it to the server again.
    rememberSignIn({offline() ? QString() : s.Client_Database, name, password.trimmed(), kClientVersion});
    // A counter without a local file downloads nothing here, and offline there is no server to
    // download from.
    if (!offline() && QFile::exists(localDatabasePath())) takeLocalData(status);
    return PosSignInResult::Done;
}

// Steps 5 to 8, what both sign-ins set for the operator who signed in: the rights, the
// warehouses, the counter's settings with the status panes and the last choices, the
// salespeople with the operator's own chosen.
bool setUpOperator(DataSet& CDS_Czy, const SignInWizard::Status& status)
{
    // The handover passes an empty status, and calling an empty std::function would throw.
    auto say = [&](const char* t) {
        if (status) status(QString::fromUtf8(t));
    };
    say("正在设置权限...");
    // The order of these steps matters: this one sets Chain_Name, which Load_Sys() shows and
    // Load_Ygxx() may filter by, and Load_Sys() sets the Setup_ygxx switch that Load_Ygxx() reads.
    pos::Set_Czy_Qx(CDS_Czy);
    say("正在加载仓库...");
    Get_Ware();
    say("正在加载参数...");
    if (!Load_Sys()) return false;
    say("正在加载员工...");
    PosState& p = posState();
    QStringList staff;
    // A failed staff query does not fail the sign-in; the previous salespeople and choice then
    // remain.
    if (Load_Ygxx(staff)) {
        // The blank first entry shifts the staff by one: with staff A and B and the default B, the
        // index is 2. An empty default is tested separately, since indexOf would find the blank
        // entry at 0; a name not in the list gives -1 as well.
        p.salespeople = QStringList{QString()} + staff;
        p.salespersonIndex = p.u_mryg.isEmpty() ? -1 : int(p.salespeople.indexOf(p.u_mryg));
    }
    return true;
}

}   // namespace

PosSignInResult handoverSignIn(DataSet& CDS_Czy, const QString& name, const QString& password)
{
    PosState& p = posState();
    PublicState& s = pub();
    // Kept by name and read before the set-up, because Load_Sys() overwrites warehouseIndex from
    // the ini and the same warehouse may stand elsewhere in the next operator's list.
    const QString shown = p.warehouseIndex >= 0 && p.warehouseIndex < s.Ware_Name.size()
        ? s.Ware_Name.at(p.warehouseIndex)
        : QString();
    const PosSignInResult checked = checkOperator(CDS_Czy, name, password, {});
    if (checked != PosSignInResult::Done) return checked;
    if (!setUpOperator(CDS_Czy, {})) return PosSignInResult::SettingsFailed;
    // The warehouse the counter showed stays when the next operator may use it.
    const qsizetype again = shown.isEmpty() ? -1 : s.Ware_Name.indexOf(shown);
    // If C was shown, a new list of B, C gives 1, a list of A, B gives 0, and an empty list gives
    // -1.
    p.warehouseIndex = again >= 0 ? int(again) : (s.Ware_Name.isEmpty() ? -1 : 0);
    return PosSignInResult::Done;
}

// Members are initialised in the order the class declares them, so m_softVer must stay declared
// before m_proposal, which is computed from it.
SignInWizard::SignInWizard()
    : m_softVer(softVer()), m_proposal(proposeEndpoint(m_softVer)),
      m_pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
    GetGUID();
}

QString SignInWizard::branchCaption(const QString& name) { return qm::branchCaption(DM().CDS_Czy, name); }

bool SignInWizard::connect(const QString& server, const QString& port)
{
    Open_Server();
    // Gives the server program time to start before the first request. The default pause sleeps on
    // the calling thread, which is blocked for these 1.5 seconds.
    if (m_pause) m_pause(1500);
    return Load_Server(server.trimmed(), port.trimmed());
}

// Tries the connection and reports the outcome; the page and the stored endpoint are left alone.
void SignInWizard::testConnection(const QString& server, const QString& port)
{
    ui::info(connect(m_softVer == 1 ? QStringLiteral("127.0.0.1") : server, port) ? QStringLiteral("连接服务器成功！")
                                                                                  : kConnectFailed);
}

WizardPage SignInWizard::next(bool online, QString& server, const QString& port, Field* emptyField)
{
    if (emptyField) *emptyField = Field::None;
    if (server.trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("请输入服务器名称"), ui::kCaptionConfirm);
        if (emptyField) *emptyField = Field::Server;
        return m_page;
    }
    if (port.trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("请输入端口号"), ui::kCaptionConfirm);
        if (emptyField) *emptyField = Field::Port;
        return m_page;
    }
    if (online) {
        // Written through the reference, so the caller's field and the endpoint that opened()
        // stores both get the replaced address.
        if (m_softVer == 1) server = QStringLiteral("127.0.0.1");
        if (!connect(server, port)) {
            ui::info(kConnectFailed);
            return m_page;
        }
        opened(1, server, port);
        // Closed first so that, after going back and connecting again, a failed fetch does not
        // leave the earlier server's accounts on show.
        m_accounts.close();
        // An account that can be taken automatically skips page 2. If the fetch failed, page 2
        // still opens and chooseAccount() reports that there is nothing to choose.
        if (fetchAccounts(m_accounts) && takeAutomaticAccount(m_accounts)) return afterAccount();
        if (m_accounts.active()) m_accounts.first();
        m_page = WizardPage::Accounts;
        return m_page;
    }
    QString outcome;
    if (!Conn_ClientADO(outcome)) {
        ui::info(outcome);
        return m_page;
    }
    // A file without the download would refuse the sign-in or the first scan with a missing
    // row; the cashier is told to download first and nothing is written.
    if (const QString refusal = offlineRefusal(*localDatabase()); !refusal.isEmpty()) {
        ui::info(refusal);
        return m_page;
    }
    opened(2, server, port);
    return afterAccount();
}

// Reached only once the connection or local file is open and accepted, so a failed attempt does
// not overwrite the stored endpoint. netState is 1 for the server and 2 for the local file.
void SignInWizard::opened(int netState, const QString& server, const QString& port)
{
    posState().Net_zt = netState;
    IniFile ini = IniFile::sysSetup();
    ini.writeString(kServer, QStringLiteral("S_Name"), server);
    ini.writeString(kServer, QStringLiteral("S_Port"), port);
    m_tick = updateTickShown();
    m_linkVisible = m_proposal.offlineEnabled;
}

WizardPage SignInWizard::chooseAccount()
{
    // recNo() below 1 means there is no current row for takeAccount() to read.
    if (!m_accounts.active() || m_accounts.isEmpty() || m_accounts.recNo() < 1) {
        ui::info(QStringLiteral("没有可供选择的账套！"));
        return m_page;
    }
    takeAccount(m_accounts);
    return afterAccount();
}

// The common way on from a chosen account, an automatic one and the offline start.
WizardPage SignInWizard::afterAccount()
{
    if (updatePageOffered(m_softVer)) {
        m_page = WizardPage::Update;
        return m_page;
    }
    return goToSignIn();
}

// The list is read again on each entry, so it belongs to the account set or local file opened
// last.
WizardPage SignInWizard::goToSignIn()
{
    Load_Czy(DM().CDS_Czy, m_operators);
    m_page = WizardPage::SignIn;
    return m_page;
}

WizardPage SignInWizard::openUpdatePage()
{
    if (m_linkVisible) m_page = WizardPage::Update;
    return m_page;
}

// Moves only the page; Net_zt and the open connection stay as they are until next() runs again.
// From the sign-in page it returns to the update page whenever the link is visible, even if that
// page was skipped on the way forward.
WizardPage SignInWizard::back()
{
    switch (m_page) {
    case WizardPage::Accounts:
        m_page = WizardPage::Network;
        break;
    case WizardPage::Update:
        m_page = WizardPage::Accounts;
        break;
    case WizardPage::SignIn:
        m_page = m_linkVisible ? WizardPage::Update : WizardPage::Network;
        break;
    case WizardPage::Network:
        break;
    }
    return m_page;
}

// Works on the set that goToSignIn() filled, so that must have run first. The SMS step comes last,
// runs only online, and its outcome does not change the result.
PosSignInResult SignInWizard::signIn(const QString& name, const QString& password, const Status& status)
{
    DataSet& czy = DM().CDS_Czy;
    const PosSignInResult checked = checkOperator(czy, name, password, status);
    if (checked != PosSignInResult::Done) return checked;
    if (!setUpOperator(czy, status)) return PosSignInResult::SettingsFailed;
    if (status) status(QStringLiteral("正在验证用户信息..."));
    if (!offline()) SMS_dl();
    return PosSignInResult::Done;
}

}   // namespace qm::pos
