#pragma once
// Dispatch of the server-method set: signatures come from the method catalogue, each
// method's work from a handler registered under its name. A method that needs an account
// set runs in that account set's database inside one transaction: committed when the
// handler answers 0, rolled back on a refusal or an exception. A method without a handler
// is refused with a text saying this server does not offer it yet.
//
// Per account set there is one writing connection and a pool of reading ones (WAL). A method
// marked read-only in the access table (MethodDispatcher.cpp) runs on a reading connection in
// a snapshot of its own, beside other reads and the one write; every other method is a write
// and waits its turn in the account set's first-come-first-served write queue. A call whose
// client has gone, or whose statements run past the time limit, is stopped and rolled back.
//
// A client's text is translated before the write turn (the method's step before its turn, on a
// reading connection), so a text slow to translate holds up no other till's sale.
//
// The replies being built at once share one memory budget (CallLimits::replyBudget): a reply
// past its first step holds room for its bytes until it has gone out; one that finds none waits
// a moment for it, then is refused. What a big reply, or a burst of them, freed is handed back to
// the system once they have gone out.
//
// A connection works on an account set once its operator signed in there (Yz_use proved the
// password on this connection, then czydl); before that, and on any other account set, it may
// make only the calls of the before-sign-in table (MethodDispatcher.cpp), its client SQL reading
// only what the sign-in dialogs read.
#include "core/catalogue/ServerMethods.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/rpc/FailureDelays.h"
#include "platform/rpc/Server.h"
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace qm::sql {
class Database;
}

namespace qm::server {

class AccountRegistry;
class MethodDispatcher;

// Bounds every call works within (Quilmar_Tavo.ini [Server]).
struct CallLimits {
    int statementLimitMs = 60000;                // a call's SQL together; also the longest wait for a write turn
    qint64 maxSqlText = 1024 * 1024;             // bytes of an Exe_SQL / GetSearchData text
    qint64 maxReply = 256 * 1024 * 1024;         // bytes of a reply packet
    qint64 replyBudget = 1024LL * 1024 * 1024;   // bytes of all the replies being built at once
};

// The operator whose password a connection proved (Yz_use), on which account set: the one
// operator czydl will register on that connection, and what lets it fetch the counter's
// operator list.
struct PasswordProof {
    QString operatorName;
    QString accountSet;
};

// A statement of the server's own that need not hold up the answer (a failed sign-in's log
// line, a password found in clear and hashed): written in a short write turn of its own once
// the answer has gone out.
struct LaterWrite {
    QString sql;   // native SQLite
    QList<qm::Value> params;
};

// Who is signed in on which connection (czydl).
struct SignIn {
    QString operatorName;
    QString appId;
    int clientVersion = 0;
    QString accountSet;
};

class CallContext {
public:
    CallContext(const rpc::Session& s, const catalogue::Method& m, std::vector<rpc::Variant>& a,
                qm::sql::Database* database, AccountRegistry& r, MethodDispatcher* d = nullptr)
        : session(s), method(m), args(a), db(database), registry(r), m_dispatcher(d)
    {}

    const rpc::Session& session;
    const catalogue::Method& method;
    std::vector<rpc::Variant>& args;
    qm::sql::Database* db;   // the account set's database; nullptr for methods without one
    AccountRegistry& registry;
    QString stringResult;   // the result of a method whose result is a string
    QString bookedNumber;   // the number a keyed booking that answers none booked

    // Parameters by their catalogue name; a name the method lacks is a programming error
    // (std::logic_error, which reaches the client as a server exception).
    const rpc::Variant& arg(std::string_view name) const;
    QString text(std::string_view name) const;
    qint64 integer(std::string_view name) const;
    void set(std::string_view name, const rpc::Variant& v);
    void setReply(const QString& text);   // Result_Str, when the method has one
    int refuse(const QString& text, int code = 1)
    {
        setReply(text);
        return code;
    }
    // Rows already encoded into the reply: freeing tens of thousands of cells waits until the
    // reply has gone out rather than holding up the client.
    void releaseAfterReply(qm::PacketContent&& rows);

    // The operator signed in (czydl) on this connection to the account set of this call;
    // none when the connection has not signed in, or signed in to another account set.
    std::optional<SignIn> signIn() const;
    // Every connection signed in to this call's account set under oldName now is under newName
    // (an operator renamed).
    void renameSignIns(const QString& oldName, const QString& newName) const;
    // The password this connection proved (Yz_use) for the account set of this call, if any.
    std::optional<PasswordProof> proof() const;
    // True when no operator of this call's account set is signed in on the connection: the call
    // is one of those open before sign-in, and a client text may only read what the sign-in
    // dialogs read (MethodDispatcher::tablesReadableBeforeSignIn).
    bool beforeSignIn = false;
    // The refusal of what needs a sign-in: "请先登录操作员！", or, on a connection signed in to
    // another account set, a text that names both.
    QString signInRefusal() const;

    // Yz_use's outcome for the dispatcher, which records the proof, counts failed attempts and
    // delays a failed attempt's answer (the database turn already given back).
    struct PasswordCheck {
        QString operatorName;
        bool known = false;   // the name is an operator of the account set
        bool proved = false;
    };
    std::optional<PasswordCheck> passwordCheck;
    // Statements to write after the answer (see LaterWrite).
    std::vector<LaterWrite> laterWrites;

    const CallLimits& limits() const;

    // Whether the call takes the account set's write turn: a method not in the access table
    // does; a client text's step before the turn says so when the text writes.
    bool writeTurn = false;
    // Why the call must stop (its time limit passed, its client gone), asked while it works on
    // its account set; empty while it may go on.
    std::function<QString()> stop;
    // The room of the reply the handler builds, for qm::sql's queryPacket and exec: asked as the
    // reply grows, it waits for room in the replies' budget and answers why not when none came.
    std::function<QString(qint64 bytes)> replyGrowth() const;

    // Run once the call's transaction has been committed, before the answer goes out.
    std::function<void()> afterCommit;

private:
    int ordinal(std::string_view name) const;
    MethodDispatcher* m_dispatcher;
};

using Handler = std::function<int(CallContext&)>;

class MethodDispatcher : public rpc::Dispatcher {
public:
    explicit MethodDispatcher(AccountRegistry& registry);
    ~MethodDispatcher() override;

    void setLimits(const CallLimits& limits) { m_limits = limits; }
    // Account sets left unopened at start (damaged, unwritable), with why: calls to them are
    // refused with a text that names them.
    void setUnserved(const QHash<QString, QString>& sets) { m_unserved = sets; }
    const CallLimits& limits() const { return m_limits; }
    // Whether the method reads only (from the access table); such methods never wait for a write.
    static bool readsOnly(std::string_view method);

    // Gives a method its work; the name must be in the catalogue (std::logic_error otherwise).
    // `beforeTurn` runs first on a reading connection, with the call's stop check, before a write
    // waits for its turn (and decides, for a client text, whether it is a write): work the caller's
    // text decides is done there; a non-zero answer refuses the call without a turn.
    void registerHandler(std::string_view method, Handler handler, Handler beforeTurn = {});
    bool hasHandler(std::string_view method) const;

    const rpc::MethodSpec* resolve(const QString& commandText, QString* error) override;
    void invoke(const rpc::Session& session, const rpc::MethodSpec& method, std::vector<rpc::Variant>& args,
                rpc::Variant& result) override;
    void replySent(const rpc::Session& session) override;
    void sessionEnded(const rpc::Session& session) override;

    void recordSignIn(const rpc::Session& session, const SignIn& signIn);
    std::vector<SignIn> signIns() const;
    std::optional<SignIn> signInOf(const rpc::Session& session) const;
    void renameSignIns(const QString& account, const QString& oldName, const QString& newName);
    std::optional<PasswordProof> proofOf(const rpc::Session& session) const;

    // Whether a connection may call the method before an operator of the account set is signed
    // in on it (the table in MethodDispatcher.cpp).
    static bool openBeforeSignIn(std::string_view method);
    // The tables a client text may read before sign-in (lower case).
    static const QStringList& tablesReadableBeforeSignIn();
    // Failed password attempts of one operator wait longer before their answer, as failed
    // handshakes of one address do ([Server] delays; the defaults 250 ms doubling up to 8 s).
    void setPasswordFailureDelays(int baseMs, int maxMs) { m_passwordFailures.setDelays(baseMs, maxMs); }

private:
    friend class CallContext;
    struct AccountSet;
    class ReplyBudget;
    AccountSet& accountSet(const QString& account);
    void runInDatabase(CallContext& ctx, AccountSet& set, int access, const Handler& handler, const Handler& beforeTurn,
                       rpc::Variant& result);
    // This thread's reply has gone out or been refused: its room in the budget is free.
    void giveBackReplyRoom();
    void answerPasswordCheck(CallContext& ctx, const QString& account);
    void writeLater(AccountSet& set, std::vector<LaterWrite> writes);
    void writeQueued(AccountSet& set);
    // The account set's write turn, first come first served; false with *why when stop() gave a
    // reason before the turn came.
    bool waitForWriteTurn(AccountSet& set, const std::function<QString()>& stop, QString* why);
    void endWriteTurn(AccountSet& set);

    AccountRegistry& m_registry;
    CallLimits m_limits;
    QHash<QString, QString> m_unserved;
    std::mutex m_setsMutex;
    std::map<QString, std::unique_ptr<AccountSet>> m_sets;
    std::vector<rpc::MethodSpec> m_specs;
    QHash<QString, int> m_byText;
    std::vector<Handler> m_handlers;
    std::vector<Handler> m_beforeTurn;
    std::unique_ptr<ReplyBudget> m_budget;
    mutable std::mutex m_signInMutex;
    QHash<quint64, SignIn> m_signIns;
    QHash<quint64, PasswordProof> m_proofs;
    rpc::FailureDelays m_passwordFailures{250, 8000};
};

// The refusal of a call that needs an operator signed in.
QString signInRequiredText();

// The refusal text of a method this server does not offer yet.
QString notOfferedText(const QString& method);

// EchoString, Get_Account, Yz_use, czydl, InsertLog_Sys, Exe_SQL, GetSearchData.
void registerCoreHandlers(MethodDispatcher& dispatcher);

// Select_PosCzy: the counter operators with their password hashes, for the offline sign-in,
// to a connection that proved an operator's password.
void registerPosHandlers(MethodDispatcher& dispatcher);

// Get_Zjsj: the partner's latest price of goods from the ledger.
void registerPriceHandlers(MethodDispatcher& dispatcher);

// Update_User, Update_User_qx, Delete_User, Update_Ware, Delete_Ware, Update_Chain,
// Update_Settlement.
void registerSettingsHandlers(MethodDispatcher& dispatcher);
// Staff, customers and suppliers: automatic codes, records, commissions, type moves, deletes.
void registerPartnerHandlers(MethodDispatcher& dispatcher);
// Goods records: Get_AutoSpid, Get_dwxx, Update_Spxx, Update_Image, jy_Spxx, Update_Spxx_lb,
// Delete_Spxx, Delete_Spxx_Pl, Update_ChangeSpid.
void registerGoodsHandlers(MethodDispatcher& dispatcher);
// Update_Company, Update_Data, Update_Initialization.
void registerSystemHandlers(MethodDispatcher& dispatcher);
// Promotion prices and buy-N-get-gift plans: Update_cxsptj, Update_Pltj, Select_sptjmx, Getxsje,
// Update_cxfa_m1s1, Delete_M1s1.
void registerPromotionHandlers(MethodDispatcher& dispatcher);
// Members and member types: Get_Autohyid, Get_hyIDcf, Get_hylx, Get_hyxx, Select_wxSelectUser,
// Update_hyxx, Update_Hyxx_Pl, Update_hylx, Delete_hylx (the writers behind the sign-in guard).
void registerMemberHandlers(MethodDispatcher& dispatcher);
// A card's stored value and points: hyxx_hycz, Update_Hyjf_BD, Delete_Hy_jf_je (behind the
// sign-in guard).
void registerMemberValueHandlers(MethodDispatcher& dispatcher);
// Expense and income names and records, deposits, withdrawals and transfers: Update_Money_FyZc_Mc,
// Update_Money_FyZc, Update_Money_XjYh, Update_Money_XjYh_zz (behind the sign-in guard).
void registerMoneyHandlers(MethodDispatcher& dispatcher);
// Repair orders' intake and repair items: Update_Wxjldj, Update_Wxxm (behind the sign-in guard).
void registerRepairHandlers(MethodDispatcher& dispatcher);

}   // namespace qm::server
