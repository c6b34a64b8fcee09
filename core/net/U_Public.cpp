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

// After the connection came back: the remembered operator proved and registered again on it.
void signInAgain()
{
    const HeldSignIn& h = heldSignIn();
    if (!h.held) return;
    PublicState& s = pub();
    const SignInProof& p = h.proof;
    try {
        QString reply;
        OleVariant unused;
        const QString password = QString::fromUtf8(masked(h.masked, h.key));
        // A counter that signed in offline chose its account set only when it went online.
        const QString account = p.account.isEmpty() ? s.Client_Database : p.account;
        if (s._Server.pos()->Yz_use(account, p.name, password, reply, unused) != 0) {
            qWarning().noquote() << "the operator could not be signed in again:" << reply;
            return;
        }
        const int r = s._Server.pos()->czydl(account, reply, p.name, s.sGUID, p.clientVersion);
        if (r != 0 && r != 5) qWarning().noquote() << "the operator could not be registered again:" << reply;
    } catch (const std::exception& e) {
        qWarning() << "signing the operator in again failed:" << e.what();
    }
}

} // namespace

void rememberSignIn(const SignInProof& proof)
{
    ServerCallLock lock(serverCallLock());
    HeldSignIn& h = heldSignIn();
    h.key.resize(32);
    for (char& c : h.key) c = char(QRandomGenerator::system()->generate());
    h.masked = masked(proof.password.toUtf8(), h.key);
    h.proof = proof;
    h.proof.password.clear();
    h.held = true;
}

void forgetSignIn()
{
    ServerCallLock lock(serverCallLock());
    heldSignIn() = HeldSignIn{};
}

int proveRememberedSignIn(const QString& account, QString* reply)
{
    const HeldSignIn& h = heldSignIn();
    if (!h.held) {
        *reply = QStringLiteral("请先登录操作员！");
        return 1;
    }
    OleVariant unused;
    return pub()._Server.pos()->Yz_use(account, h.proof.name, QString::fromUtf8(masked(h.masked, h.key)), *reply, unused);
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

PosServerMethodsClient* ServerProxy::pos() const
{
    return checked(m_proxy.get());
}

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

QString connectionPassword()
{
    return deploySetting(QStringLiteral("Connection"), QStringLiteral("Password"));
}

bool passSingleInstanceGuard(const SingleInstance& guard)
{
    if (!guard.alreadyRunning()) return true;
    ui::messageBox(QStringLiteral("程序已经运行！"), QStringLiteral("提示信息"), ui::Icon::Information);
    return false;
}

void GetGUID()
{
    QString g = newGuid();          // "{XXXXXXXX-XXXX-...}"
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
    // A sign-in the counter checked offline belongs to no server: it goes with the counter to
    // the server it connects to (going online, the upload) and is proved there.
    if (!heldSignIn().proof.account.isEmpty()) forgetSignIn();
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
        return true;
    } catch (const std::exception&) {
    }
    try {
        DM().Con1.close();
        DM().Con1.open();
        s._Server.reset();
        s._Server.reset(makeServerMethodsClient(g_program, &DM().Con1));
    } catch (const std::exception&) {
        return false;
    }
    // A new connection is signed in to nobody: the operator signs in again before the call.
    signInAgain();
    return true;
}

bool FindProcess(const QString& AFileName)
{
    return findProcess(AFileName);
}

void Open_Server()
{
    try {
        const int softVer = IniFile::sysSetup().readInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 0);
        if (softVer != 1 && softVer != 2) return;
        if (!FindProcess(QStringLiteral("Quilmar_Tavo.exe"))) startProgram(QStringLiteral("Quilmar_Tavo.exe"));
    } catch (...) {
    }
}

namespace {
thread_local ServerAction* t_action = nullptr;
thread_local bool* t_actionFailed = nullptr;
} // namespace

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
};

// The call under the server-call lock. Nothing is shown while the lock is held: a message box
// runs an event loop, and another thread waiting for the lock must not wait on the operator.
CallOutcome runLocked(const std::function<int()>& call, bool refusalIsMessage)
{
    // The action this call belongs to could not reach the server already, and has said so.
    if (t_actionFailed && *t_actionFailed) return {std::nullopt, {}, {}};
    ServerCallLock lock(serverCallLock());
    const auto failed = [](const QString& what) {
        if (t_actionFailed) *t_actionFailed = true;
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
        return failed(kConnectFailed + QChar(13) + e.message());
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
}

} // namespace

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
} // namespace

void setSqlRoute(SqlRoute route) { g_route = std::move(route); }

bool Select_SQL(const QString& SQL_Str, DataSet& CDS_Select)
{
    ui::BusyCursor busy;
    if (g_route.select)
        if (const std::optional<bool> routed = g_route.select(SQL_Str, CDS_Select)) return *routed;
    PublicState& s = pub();
    OleVariant packet;
    if (!callServerChecked([&] { return s._Server.pos()->GetSearchData(s.Client_Database, s.Result_Str, SQL_Str, packet); }))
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
    callServerChecked([&] { return s._Server.pos()->InsertLog_Sys(s.Client_Database, s.Result_Str, Content, s.U_Name); });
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

} // namespace qm
