#include "core/net/U_Public.h"
#include "core/net/Endpoint.h"
#include "core/net/SignInProof.h"
#include "core/net/DataModule.h"
#include "core/net/ExecTold.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/rpc/Errors.h"
#include "platform/system/Processes.h"
#include "platform/system/SingleInstance.h"
#include <QDebug>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace qm {

namespace {

catalogue::Program g_program = catalogue::Program::BackOffice;
ConnectionDialog g_dialog;
EndpointReader g_endpointReader;
std::function<void()> g_endProcess;

const QString kConnectFailed = QStringLiteral("连接服务器失败！");
const QString kLocalPrefix = QStringLiteral("本地提示：");
const QString kServerPrefix = QStringLiteral("服务器返回提示！");
const QString kDefaultPort = QStringLiteral("8019");

QString deploySetting(const QString& section, const QString& key)
{
    return IniFile(inProgramFolder(QStringLiteral("Deploy.ini"))).readString(section, key).trimmed();
}

[[noreturn]] void wrongProgram(const char* wanted)
{
    throw std::logic_error(std::string("This program's server proxy has no ") + wanted + " methods");
}

PosServerMethodsClient* checked(PosServerMethodsClient* p)
{
    if (!p) throw rpc::LinkError(QStringLiteral("没有连接服务器"));
    return p;
}

// The remembered sign-in. The password is kept masked with a key made for this run, so that
// it is not lying about as text in the process's memory.
struct HeldSignIn {
    SignInProof proof;   // its password empty; the masked bytes below
    QByteArray masked;
    QByteArray key;
    bool held = false;
    // Where the server accepted it ("host:port"); empty while only the offline check proved it.
    QString endpoint;
    // Whether the present connection is signed in with it: not yet (a new connection), or how
    // the sign-in on it went.
    enum class OnConnection { Pending, SignedIn, Refused } state = OnConnection::SignedIn;
    int refusal = 0;
    QString refusalText;
};
HeldSignIn& heldSignIn()
{
    static HeldSignIn h;
    return h;
}

QByteArray masked(const QByteArray& bytes, const QByteArray& key)
{
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = char(out[i] ^ key[i % key.size()]);
    return out;
}

QString endpointOf(const QString& host, const QString& port) { return host + QLatin1Char(':') + port; }

QString connectedEndpoint()
{
    return endpointOf(DM().Con1.param(QStringLiteral("HostName")), DM().Con1.param(QStringLiteral("Port")));
}

QString signInAccount(const HeldSignIn& h)
{
    // A counter that signed in offline chose its account set only when it went online.
    return h.proof.account.isEmpty() ? pub().Client_Database : h.proof.account;
}

// The remembered operator proved (Yz_use) and registered (czydl) on the present connection, as
// the first sign-in did; a note (5) signs in too. The outcome stays with the connection, so a
// refusal is not asked again before every call. Not tried while no account set is chosen.
void signInOnConnection()
{
    HeldSignIn& h = heldSignIn();
    if (!h.held || h.state != HeldSignIn::OnConnection::Pending) return;
    const QString account = signInAccount(h);
    if (account.isEmpty()) return;
    PublicState& s = pub();
    QString reply;
    int r = 1;
    try {
        OleVariant unused;
        const QString password = QString::fromUtf8(masked(h.masked, h.key));
        r = s._Server.pos()->Yz_use(account, h.proof.name, password, reply, unused);
        if (r == 0) {
            r = s._Server.pos()->czydl(account, reply, h.proof.name, s.sGUID, h.proof.clientVersion);
            if (r == 5) r = 0;
        }
    } catch (const std::exception& e) {
        // The connection went while signing in: the next call finds it gone and tries again.
        qWarning() << "signing the operator in again failed:" << e.what();
        return;
    }
    if (r == 0) {
        h.state = HeldSignIn::OnConnection::SignedIn;
        h.proof.account = account;
        h.endpoint = connectedEndpoint();
        return;
    }
    qWarning().noquote() << "the operator could not be signed in again:" << reply;
    h.state = HeldSignIn::OnConnection::Refused;
    h.refusal = r;
    h.refusalText = reply;
}

// A new connection (Load_Server, or Test_Net opening it again) is signed in to nobody.
void connectionIsNew()
{
    HeldSignIn& h = heldSignIn();
    h.state = HeldSignIn::OnConnection::Pending;
    h.refusal = 0;
    h.refusalText.clear();
}

}   // namespace

void rememberSignIn(const SignInProof& proof)
{
    ServerCallLock lock(serverCallLock());
    HeldSignIn& h = heldSignIn();
    h = HeldSignIn{};
    h.key.resize(32);
    for (char& c : h.key) c = char(QRandomGenerator::system()->generate());
    h.masked = masked(proof.password.toUtf8(), h.key);
    h.proof = proof;
    h.proof.password.clear();
    h.held = true;
    // Online the caller has just signed in on this connection; offline there is none yet.
    const bool online = !proof.account.isEmpty();
    if (online) h.endpoint = connectedEndpoint();
    h.state = online ? HeldSignIn::OnConnection::SignedIn : HeldSignIn::OnConnection::Pending;
}

void forgetSignIn()
{
    ServerCallLock lock(serverCallLock());
    heldSignIn() = HeldSignIn{};
}

int signInRememberedAgain(QString* reply)
{
    ServerCallLock lock(serverCallLock());
    HeldSignIn& h = heldSignIn();
    if (!h.held) {
        *reply = QStringLiteral("请先登录操作员！");
        return 1;
    }
    signInOnConnection();
    switch (h.state) {
    case HeldSignIn::OnConnection::SignedIn:
        return 0;
    case HeldSignIn::OnConnection::Refused:
        *reply = h.refusalText;
        return h.refusal;
    case HeldSignIn::OnConnection::Pending:
        break;
    }
    *reply = signInAccount(h).isEmpty() ? QStringLiteral("没有选择账套！") : kConnectFailed;
    return 1;
}

bool signInRemembered()
{
    ServerCallLock lock(serverCallLock());
    return heldSignIn().held;
}

TServerMethods1Client* ServerProxy::backOffice() const
{
    auto* p = checked(m_proxy.get());
    if (p->program() != catalogue::Program::BackOffice) wrongProgram("back-office");
    return static_cast<TServerMethods1Client*>(p);
}

DeskServerMethodsClient* ServerProxy::desk() const
{
    auto* p = checked(m_proxy.get());
    if (p->program() == catalogue::Program::PointOfSale) wrongProgram("front-desk");
    return static_cast<DeskServerMethodsClient*>(p);
}

PosServerMethodsClient* ServerProxy::pos() const { return checked(m_proxy.get()); }

PublicState& pub()
{
    static PublicState state;
    return state;
}

void setProgram(catalogue::Program program) { g_program = program; }
catalogue::Program currentProgram() { return g_program; }

std::recursive_mutex& serverCallLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void setConnectionDialog(ConnectionDialog dialog) { g_dialog = std::move(dialog); }

void setEndProcess(std::function<void()> end) { g_endProcess = std::move(end); }

void endProcess()
{
    if (g_endProcess) {
        g_endProcess();
        return;
    }
    // At once: this may run inside a modal dialog's event loop, where unwinding the program's
    // objects is not safe. Settings are already on disk (every ini write saves).
    std::fflush(nullptr);
    std::_Exit(0);
}

QString connectionPassword() { return deploySetting(QStringLiteral("Connection"), QStringLiteral("Password")); }

bool passSingleInstanceGuard(const SingleInstance& guard)
{
    if (!guard.alreadyRunning()) return true;
    ui::messageBox(QStringLiteral("程序已经运行！"), QStringLiteral("提示信息"), ui::Icon::Information);
    return false;
}

void GetGUID()
{
    QString g = newGuid();   // "{XXXXXXXX-XXXX-...}"
    g.remove(QLatin1Char('-'));
    g = g.mid(1, g.size() - 2);
    pub().sGUID = QStringLiteral("quilmar-") + g;
}

void setEndpointReader(EndpointReader reader) { g_endpointReader = std::move(reader); }

bool GetServer(QString& server_name, QString& server_port)
{
    if (g_endpointReader) return g_endpointReader(server_name, server_port);
    const IniFile ini = IniFile::sysSetup();
    server_name = ini.readString(QStringLiteral("user"), QStringLiteral("server_name"));
    server_port = ini.readString(QStringLiteral("user"), QStringLiteral("server_port"));
    return true;
}

bool Load_Server(const QString& HostName, const QString& port)
{
    ServerCallLock lock(serverCallLock());
    PublicState& s = pub();
    // The operator goes with the program to the server it connects to again (the counter going
    // online, its upload, a test of the connection) and is signed in on the new connection before
    // its first call. A sign-in the server accepted is never sent to another endpoint; one the
    // counter checked only offline belongs to no server yet.
    HeldSignIn& held = heldSignIn();
    if (held.held && !held.endpoint.isEmpty() && held.endpoint != endpointOf(HostName, port)) forgetSignIn();
    try {
        DM().Con1.close();
        s._Server.reset();
        DM().Con1.setParam(QStringLiteral("HostName"), HostName);
        DM().Con1.setParam(QStringLiteral("Port"), port);
        DM().Con1.setParam(QStringLiteral("DSAuthenticationUser"), s.sGUID);
        const QString password = connectionPassword();
        if (password.isEmpty())
            qWarning("Deploy.ini in the program folder has no [Connection] Password: cannot connect");
        DM().Con1.setParam(QStringLiteral("DSAuthenticationPassword"), password);
        DM().Con1.open();
        if (!DM().Con1.connected()) return false;
        s._Server.reset(makeServerMethodsClient(g_program, &DM().Con1));
        connectionIsNew();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void LinkData()
{
    GetGUID();
    QString host;
    QString port;
    GetServer(host, port);
    if (port.trimmed().isEmpty()) port = kDefaultPort;
    if (host.trimmed().isEmpty()) {
        QString h;
        QString p;
        if (!g_dialog || !g_dialog(h, p)) endProcess();
        return;
    }
    while (!Load_Server(host, port)) {
        QString h = host;
        QString p = port;
        if (!g_dialog || !g_dialog(h, p)) {
            endProcess();
            return;
        }
        host = h.trimmed();
        port = p.trimmed();
    }
}

bool Test_Net()
{
    ServerCallLock lock(serverCallLock());
    PublicState& s = pub();
    try {
        s._Server.pos()->EchoString(QString());
        // The first call on a new connection: the operator signs in on it before.
        signInOnConnection();
        return true;
    } catch (const std::exception&) {}
    try {
        DM().Con1.close();
        DM().Con1.open();
        s._Server.reset();
        s._Server.reset(makeServerMethodsClient(g_program, &DM().Con1));
    } catch (const std::exception&) {
        return false;
    }
    // A new connection is signed in to nobody: the operator signs in again before the call.
    connectionIsNew();
    signInOnConnection();
    return true;
}

bool FindProcess(const QString& AFileName) { return findProcess(AFileName); }

void Open_Server()
{
    try {
        const int softVer = IniFile::sysSetup().readInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 0);
        if (softVer != 1 && softVer != 2) return;
        if (!FindProcess(QStringLiteral("Quilmar_Tavo.exe"))) startProgram(QStringLiteral("Quilmar_Tavo.exe"));
    } catch (const std::exception& e) {
        // The sign-in goes on and reports the server it cannot reach; the cause is in the log.
        qWarning() << "starting the local server program failed:" << e.what();
    } catch (...) {
        qWarning() << "starting the local server program failed";
    }
}

namespace {
thread_local ServerAction* t_action = nullptr;
thread_local bool* t_actionFailed = nullptr;
}   // namespace

ServerAction::ServerAction() : m_outer(t_action), m_failed(t_actionFailed ? t_actionFailed : &m_own)
{
    t_action = this;
    t_actionFailed = m_failed;
}

ServerAction::~ServerAction()
{
    t_action = m_outer;
    t_actionFailed = m_outer ? m_outer->m_failed : nullptr;
}

namespace {

struct CallOutcome {
    std::optional<int> result;   // empty after a local error
    QString message;             // what the operator is to be told, shown once the lock is released
    QString localError;          // the local error's own text
    bool answerLost = false;     // the link broke inside the call, after the request may have gone
};

// The call under the server-call lock. Nothing is shown while the lock is held: a message box
// runs an event loop, and another thread waiting for the lock must not wait on the operator.
// A save whose answer was lost asks the server again at once, so its action is not marked
// failed for it.
CallOutcome runLocked(const std::function<int()>& call, bool refusalIsMessage, bool saving = false)
{
    // The action this call belongs to could not reach the server already, and has said so.
    if (t_actionFailed && *t_actionFailed) return {std::nullopt, {}, {}};
    ServerCallLock lock(serverCallLock());
    const auto failed = [](const QString& what, bool markAction = true) {
        if (t_actionFailed && markAction) *t_actionFailed = true;
        return CallOutcome{std::nullopt, kLocalPrefix + QChar(13) + what, what};
    };
    try {
        if (!Test_Net()) return failed(kConnectFailed);
        const int r = call();
        pub().iRet = r;
        if (refusalIsMessage && r != 0) return {r, kServerPrefix + pub().Result_Str, {}};
        return {r, {}, {}};
    } catch (const rpc::LinkError& e) {
        // The link broke during the call: the system's words, then the reason.
        CallOutcome o = failed(kConnectFailed + QChar(13) + e.message(), !saving);
        o.answerLost = true;
        return o;
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
}

}   // namespace

std::optional<int> callServer(const std::function<int()>& call)
{
    ui::BusyCursor busy;
    const CallOutcome o = runLocked(call, false);
    if (!o.message.isEmpty()) ui::showMessage(o.message);
    return o.result;
}

bool callServerChecked(const std::function<int()>& call)
{
    ui::BusyCursor busy;
    const CallOutcome o = runLocked(call, true);
    if (!o.message.isEmpty()) {
        ui::showMessage(o.message);
        return false;
    }
    return o.result.has_value();
}

std::optional<int> callServerQuiet(const std::function<int()>& call, QString* localError)
{
    ui::BusyCursor busy;
    const CallOutcome o = runLocked(call, false);
    if (localError) *localError = o.localError;
    return o.result;
}

SaveCall callServerForSave(const std::function<int()>& call)
{
    ui::BusyCursor busy;
    const CallOutcome o = runLocked(call, false, true);
    return {o.result, o.answerLost, o.localError};
}

void showLocalError(const QString& text) { ui::showMessage(kLocalPrefix + QChar(13) + text); }

bool callServerTold(const std::function<int()>& call, QString* message)
{
    ui::BusyCursor busy;
    const CallOutcome o = runLocked(call, true);
    if (message) *message = o.message;
    return o.message.isEmpty() && o.result.has_value();
}

namespace {
SqlRoute g_route;
}   // namespace

void setSqlRoute(SqlRoute route) { g_route = std::move(route); }

bool Select_SQL(const QString& SQL_Str, DataSet& CDS_Select)
{
    ui::BusyCursor busy;
    if (g_route.select)
        if (const std::optional<bool> routed = g_route.select(SQL_Str, CDS_Select)) return *routed;
    PublicState& s = pub();
    OleVariant packet;
    if (!callServerChecked(
            [&] { return s._Server.pos()->GetSearchData(s.Client_Database, s.Result_Str, SQL_Str, packet); }))
        return false;
    try {
        CDS_Select.setIndexName(QString());
        packet.loadInto(CDS_Select);
    } catch (const std::exception& e) {
        ui::showMessage(kLocalPrefix + QChar(13) + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool Exec_SQL(const QString& SQL_Str)
{
    QString told;
    if (Exec_SQL(SQL_Str, &told)) return true;
    if (!told.isEmpty()) ui::showMessage(told);
    return false;
}

bool Exec_SQL(const QString& SQL_Str, QString* told)
{
    told->clear();
    if (g_route.exec)
        if (const std::optional<bool> routed = g_route.exec(SQL_Str)) return *routed;
    PublicState& s = pub();
    return callServerTold([&] { return s._Server.pos()->Exe_SQL(s.Client_Database, s.Result_Str, SQL_Str); }, told);
}

void InsertLog(const QString& Content)
{
    PublicState& s = pub();
    callServerChecked(
        [&] { return s._Server.pos()->InsertLog_Sys(s.Client_Database, s.Result_Str, Content, s.U_Name); });
}

int PosEx(const QString& substring, const QString& s, int times)
{
    if (substring.isEmpty()) return 0;
    QString rest = s;
    int sum = 0;
    for (int i = 0; i < times; ++i) {
        const qsizetype at = rest.indexOf(substring);
        if (at < 0) break;
        sum += int(at) + 1;
        rest = rest.mid(at + 1);
    }
    return sum;
}

}   // namespace qm
