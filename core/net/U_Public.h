#pragma once
// The per-run state of a program (the globals of U_Public) and the shared functions for
// the server endpoint, the connection and the SQL gateway.
#include "core/catalogue/ServerMethods.h"
#include "core/net/ServerMethodsClient.h"
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QImage;

namespace qm {

class DataSet;

// _Server: the proxy on the currently open connection, or empty. Back-office code calls
// through ->; the point of sale and the front desk use pos() and desk(), which offer only
// their programs' methods.
class ServerProxy {
public:
    TServerMethods1Client* operator->() const { return backOffice(); }
    TServerMethods1Client* backOffice() const;
    DeskServerMethodsClient* desk() const;
    PosServerMethodsClient* pos() const;
    ServerMethodsCore* get() const { return m_proxy.get(); }
    explicit operator bool() const { return m_proxy != nullptr; }
    void reset(std::unique_ptr<PosServerMethodsClient> proxy = {}) { m_proxy = std::move(proxy); }

private:
    std::unique_ptr<PosServerMethodsClient> m_proxy;
};

struct PublicState {
    QString Client_Database;   // database name of the chosen account set
    QString Result_Str;        // reply text of the last server call (in and out)
    int iRet = 0;              // result of the last server call; 0 = done
    QString sGUID;             // per-run client id, "quilmar-" + 32 hex digits
    ServerProxy _Server;
    QString U_Name;   // signed-in operator
    QString Uses_ID;
    QString Ht_Myyg;
    QString Chain_ID;
    QString Chain_Name;
    QStringList Ware_Name;        // warehouses the operator may use
    QString Dl_Date;              // sign-in time "yyyy-mm-dd hh:mm:ss"
    std::array<QString, 10> Qx;   // rights strings, elements 1 to 8

    // System parameters: the one row of Sys_Setup, read by Set_Setup
    int Tm_lx = 0;               // label content: 0 barcode, 1 product code, 2 barcode else code
    int SPidws = 0;              // digits of automatic goods codes: 5 when SPid, else 0
    int Setup_Xyed = 0;          // debt over the credit limit: 0 warn and save, 1 refuse the save
    Currency PurchasePrice_TS;   // warn when a purchase price differs by this much; 0 = never
    bool Fkc = false;            // goods may be issued at zero stock
    bool CK_TS = false;
    bool SMS_TX = false;
    bool MemberID = false;
    bool P_MinimumPrice_TS = false;
    bool Setup_ygxx = false;   // staff lists show the operator's branch only
    bool Setup_Mrkh = false;
    bool Setup_Kcdb_Cbj = false;   // transfers show cost price (else retail price)
    // Company data: the one row of Company, read by Set_Company
    QString C_Name;
    QString C_Address;
    QString C_PostalCode;
    QString C_Fax;
    QString C_Tel;
    QString C_Net;
    // The logo: null when the company has none; a null QImage when the stored data is no JPEG.
    std::shared_ptr<const QImage> C_Jpg;

    // SMS settings of the account set and this workstation
    QString SMS_Name;        // gateway account; empty: none configured
    QString SMS_Pass;        // gateway password: never logged or shown
    int SMS_Net = 0;         // 0 "网通用户", 1 "电信用户"
    QString Net_Str;         // gateway endpoint list "host:port;host:port"
    QString Yybb_Tel;        // owner's mobile for the business report
    bool hysr_SMS = false;   // switch and template per kind of message
    QString hysr_nr;
    bool hyjf_SMS = false;
    QString hyjf_nr;
    bool hyxf_SMS = false;
    QString hyxf_nr;
    bool dhjf_SMS = false;
    QString dhjf_nr;
    bool khxf_sms = false;
    QString khxf_nr;
    bool khwx_SMS = false;
    QString khwx_nr;
};

PublicState& pub();

// Which program this process is; decides which proxy Load_Server creates. Default: back office.
void setProgram(catalogue::Program program);
catalogue::Program currentProgram();

// The one server-call lock, shared by all threads: around every call, the connection test
// and the reconnect. Recursive, since a call's pattern holds it across Test_Net.
std::recursive_mutex& serverCallLock();
using ServerCallLock = std::lock_guard<std::recursive_mutex>;

class SingleInstance;

// The guard of each program's start: false when another instance holds the guard's name; the
// operator has then been told "程序已经运行！" (caption "提示信息") and nothing else may be created.
bool passSingleInstanceGuard(const SingleInstance& guard);

// ---- server endpoint and connection
void GetGUID();
bool GetServer(QString& server_name, QString& server_port);
bool Load_Server(const QString& HostName, const QString& port);
void LinkData();
bool Test_Net();
void Open_Server();
bool FindProcess(const QString& AFileName);

// The dialog "数据库设置" as LinkData uses it: shown modally with host and port prefilled;
// true when it was closed with OK, host and port then holding the trimmed texts. Installed
// by the widget layer (installSetDataDialog in core/net/ui).
using ConnectionDialog = std::function<bool(QString& host, QString& port)>;
void setConnectionDialog(ConnectionDialog dialog);

// Ends the process at once (the connection dialog left without saving). Tests replace it.
void endProcess();
void setEndProcess(std::function<void()> end);

// The connection password: Deploy.ini [Connection] Password in the program folder; empty
// when not set (the connection then refuses to open).
QString connectionPassword();

// ---- SQL gateway and log
// A program with a local copy of the data (the point of sale) installs a route: while a route
// function answers, its answer is the gateway's and the server is not called; an empty answer
// sends the text to the server as usual. One route per process, installed at program start.
struct SqlRoute {
    std::function<std::optional<bool>(const QString& SQL_Str, DataSet& CDS_Select)> select;
    std::function<std::optional<bool>(const QString& SQL_Str)> exec;
};
void setSqlRoute(SqlRoute route);

bool Select_SQL(const QString& SQL_Str, DataSet& CDS_Select);
bool Exec_SQL(const QString& SQL_Str);
void InsertLog(const QString& Content);
int PosEx(const QString& substring, const QString& s, int times);

// The server-call pattern around one call: hourglass, the server-call lock, Test_Net (raising
// "连接服务器失败！" when it fails), the call; a local error is shown as "本地提示：" + CR + text.
// Returns the call's integer result (also stored in iRet), or nothing after a local error.
std::optional<int> callServer(const std::function<int()>& call);
// callServer, then a non-zero result shown as "服务器返回提示！" + Result_Str; true on 0.
bool callServerChecked(const std::function<int()>& call);
// callServer without a dialog, for a caller with texts of its own: the result, or nothing with
// *localError holding the local error's text without prefix (empty when the action had failed
// and been told already).
std::optional<int> callServerQuiet(const std::function<int()>& call, QString* localError);
// A save's call through the pattern, without a dialog, telling a request that may have been
// booked from one that never went out.
struct SaveCall {
    std::optional<int> result;   // the server's answer; empty when there is none
    // No answer because the link broke inside the call (rpc::LinkError: closed, timed out,
    // unreadable): the server may have booked it. A reconnect that failed never sent it.
    bool answerLost = false;
    QString localError;   // no answer: the local error's text (empty when told already)
};
SaveCall callServerForSave(const std::function<int()>& call);
// A local error as the call pattern shows one: "本地提示：" + CR + the text.
void showLocalError(const QString& text);
// callServerChecked without a dialog: false with *message holding what it would have shown
// (a batch logs it per row and goes on).
bool callServerTold(const std::function<int()>& call, QString* message);

// One operator action on this thread (opening a form, say), for as long as the object lives.
// After the first call in it that could not reach the server (told once, as above), the
// calls that follow fail at once: no second message, no second reconnect. failed() says
// whether that happened, so that a form that could not load is not shown. Nested actions
// are one action.
class ServerAction {
public:
    ServerAction();
    ~ServerAction();
    ServerAction(const ServerAction&) = delete;
    ServerAction& operator=(const ServerAction&) = delete;
    bool failed() const { return *m_failed; }

private:
    ServerAction* m_outer;
    bool m_own = false;
    bool* m_failed;
};

}   // namespace qm
