#include "server/app/MethodDispatcher.h"
#include "server/app/AccountRegistry.h"
#include "server/app/ServerRights.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include "server/schema/ClientGuards.h"
#include "server/schema/Schema.h"
#include <QDebug>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace qm::server {

namespace {

// What this serving thread's last call keeps until its reply has been sent.
std::vector<qm::PacketContent>& keptForAfterReply()
{
    thread_local std::vector<qm::PacketContent> kept;
    return kept;
}

const QString kClassPrefix = QStringLiteral("TServerMethods1.");

// How each method touches its account set. Every method not listed is a write: it waits its
// turn in the write queue. A method that only reads belongs here as Read, so it runs on a
// snapshot beside the writes instead of queueing behind them.
enum class Access { Write, Read, ReadUnlessTextWrites };
struct AccessRow {
    std::string_view method;
    Access access;
};
constexpr AccessRow kAccessTable[] = {
    {"GetSearchData", Access::ReadUnlessTextWrites},   // its step before the turn finds a text that writes
    {"czydl", Access::Read},
    {"Yz_use", Access::Read},   // the hash is worked out beside the writers; its writes come after the answer
    {"Get_Zjsj", Access::Read},
    {"Getxsje", Access::Read},
    {"Select_sptjmx", Access::Read},
    {"Get_Autohyid", Access::Read},
    {"Get_hyIDcf", Access::Read},
    {"Get_hylx", Access::Read},
    {"Get_hyxx", Access::Read},
    {"Select_wxSelectUser", Access::Read},
};

// What a connection may call before an operator of the account set has signed in on it: the
// probe, the account-set list, the sign-in itself, the reads of the start-up, the account-set
// choice, the sign-in dialogs and the counter's first-start wizard (all through GetSearchData,
// which then reads only the tables below and writes nothing), and the counter's operator
// list, which asks for a proved password itself. Everything else is refused with
// signInRequiredText().
constexpr std::string_view kOpenBeforeSignIn[] = {
    "EchoString", "Get_Account", "Yz_use", "czydl", "GetSearchData", "Select_PosCzy",
};

// The tables those reads name: the operators and their warehouses (sign-in dialogs; the
// password column reads as NULL), the system parameters, company data, SMS settings and the
// three category trees (the back office's start-up, before its sign-in), and what
// the counter's first start downloads for its offline days (goods, prices, promotions, stock,
// members and member types, warehouses, staff, serial-numbered stock lines).
const QStringList& readableBeforeSignIn()
{
    static const QStringList tables = [] {
        QStringList t{QStringLiteral("users"),          QStringLiteral("u_ware"),      QStringLiteral("sys_setup"),
                      QStringLiteral("company"),        QStringLiteral("partbasic"),   QStringLiteral("part_class"),
                      QStringLiteral("part_money"),     QStringLiteral("cxfa"),        QStringLiteral("cxfamx"),
                      QStringLiteral("stock"),          QStringLiteral("member"),      QStringLiteral("member_dzl"),
                      QStringLiteral("member_jf"),      QStringLiteral("warebasic"),   QStringLiteral("member_type"),
                      QStringLiteral("personnelbasic"), QStringLiteral("stockchange"), QStringLiteral("provide_type"),
                      QStringLiteral("customer_type"),  QStringLiteral("sms_sys")};
        t.sort();
        return t;
    }();
    return tables;
}

Access accessOf(std::string_view method)
{
    for (const AccessRow& row : kAccessTable)
        if (row.method == method) return row.access;
    return Access::Write;
}

using Clock = std::chrono::steady_clock;

QString nameOf(const catalogue::Param& p) { return QString::fromLatin1(p.name.data(), qsizetype(p.name.size())); }

QString nameOf(const catalogue::Method& m) { return QString::fromLatin1(m.name.data(), qsizetype(m.name.size())); }

// What a thread's last call leaves to write once its answer has gone out.
std::vector<void*>& setsToWriteAfterReply()
{
    thread_local std::vector<void*> sets;
    return sets;
}

// What the reply a serving thread builds holds of the replies' budget: one reply a thread at a
// time, from its first step until it has gone out or been refused.
struct ReplyRoom {
    qint64 bytes = 0;
    bool listed = false;    // in the budget's list; only its own thread changes it
    bool waiting = false;   // waiting for more room
    bool giveUp = false;    // told to give its room back, since nobody else would
};

ReplyRoom& thisThreadsRoom()
{
    thread_local ReplyRoom room;
    return room;
}

// How long a reply waits for room before it is refused.
constexpr auto kRoomWait = std::chrono::seconds(10);
// Once the replies of a burst held this much together, the memory they freed is handed back to
// the system when the budget is empty again.
constexpr qint64 kTrimAfterBytes = 32 * 1024 * 1024;
// A reply that held this much gives back what it freed at once.
constexpr qint64 kBigReplyBytes = 8 * 1024 * 1024;
// A packet grown by doubling leaves its smaller copies freed in the allocator while it is built,
// up to the size from which the allocator maps each block on its own and moves it without a
// copy (main.cpp): a reply's room counts them beside its bytes.
constexpr qint64 kGrowthLeftoverBytes = 32 * 1024 * 1024;

// malloc_trim gives back the free chunks of every arena but never the top of a thread's own
// arena (glibc), where the packet a thread has just freed mostly lies: blocks taken from it,
// their pages dropped, then freed, give those back too. The blocks stay under the allocator's
// mmap threshold (main.cpp), so they come from the arena; four cover an arena's largest heap.
void giveBackThreadsArenaTop()
{
    constexpr std::size_t kBlock = 16 * 1024 * 1024;
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    void* blocks[4] = {};
    for (void*& block : blocks) {
        block = std::malloc(kBlock);
        if (!block) break;
        const std::uintptr_t from = (std::uintptr_t(block) + page - 1) & ~(page - 1);
        const std::uintptr_t to = (std::uintptr_t(block) + malloc_usable_size(block)) & ~(page - 1);
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    for (void* block : blocks) std::free(block);
}

}   // namespace

// The replies being built at once hold their room here, the budget's bytes together.
class MethodDispatcher::ReplyBudget {
public:
    explicit ReplyBudget(const CallLimits& limits) : m_limits(limits) {}

    // Room for `replyBytes` in all for the thread's reply: empty when it has it, else why not.
    QString grow(ReplyRoom& room, qint64 replyBytes, const std::function<QString()>& stop)
    {
        // (a reply the budget holds alone is not refused for its leftovers)
        const qint64 bytes = std::min(replyBytes + std::min(replyBytes, kGrowthLeftoverBytes),
                                      std::max(replyBytes, m_limits.replyBudget));
        std::unique_lock lock(m_mutex);
        if (bytes > m_limits.replyBudget) return refusal();
        if (!room.listed) {
            m_rooms.push_back(&room);
            room.listed = true;
        }
        const auto until = Clock::now() + kRoomWait;
        room.waiting = true;
        QString why;
        for (;;) {
            if (m_inUse - room.bytes + bytes <= m_limits.replyBudget) {
                m_inUse += bytes - room.bytes;
                room.bytes = bytes;
                m_peak = std::max(m_peak, m_inUse);
                break;
            }
            breakStandstill();
            if (room.giveUp || Clock::now() > until) {
                why = refusal();
                break;
            }
            lock.unlock();
            why = stop ? stop() : QString();
            lock.lock();
            if (!why.isEmpty()) break;
            m_changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        room.waiting = false;
        room.giveUp = false;
        return why;
    }

    // The thread's reply has gone out or been refused, its bytes freed. True when that emptied
    // the budget after a burst.
    bool release(ReplyRoom& room)
    {
        if (!room.listed) return false;
        std::lock_guard lock(m_mutex);
        m_rooms.erase(std::find(m_rooms.begin(), m_rooms.end(), &room));
        m_inUse -= room.bytes;
        room = {};
        m_changed.notify_all();
        if (m_inUse > 0 || m_peak < kTrimAfterBytes) return false;
        m_peak = 0;
        return true;
    }

private:
    static QString refusal() { return QStringLiteral("服务器正忙：同时查询的数据过多，请稍后再试或缩小查询范围。"); }

    // Every reply that holds room is waiting for more, so none will give any back: the one
    // holding the least gives up, which loses the least work.
    void breakStandstill()
    {
        ReplyRoom* least = nullptr;
        for (ReplyRoom* r : m_rooms) {
            if (r->giveUp || (r->bytes > 0 && !r->waiting)) return;   // room is on its way back
            if (r->bytes > 0 && (!least || r->bytes < least->bytes)) least = r;
        }
        if (!least) return;
        least->giveUp = true;
        m_changed.notify_all();
    }

    const CallLimits& m_limits;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReplyRoom*> m_rooms;
    qint64 m_inUse = 0;
    qint64 m_peak = 0;   // the most held at once since the budget was last empty after a burst
};

QString signInRequiredText() { return QStringLiteral("请先登录操作员！"); }

QString notOfferedText(const QString& method) { return QStringLiteral("本服务器尚未提供此功能（%1）。").arg(method); }

// ---- CallContext

int CallContext::ordinal(std::string_view name) const
{
    for (std::size_t i = 0; i < method.params.size(); ++i)
        if (method.params[i].name == name) return int(i);
    throw std::logic_error("method " + std::string(method.name) + " has no parameter " + std::string(name));
}

const rpc::Variant& CallContext::arg(std::string_view name) const { return args[std::size_t(ordinal(name))]; }

QString CallContext::text(std::string_view name) const { return arg(name).value().toString(); }

qint64 CallContext::integer(std::string_view name) const { return arg(name).value().toInt(); }

void CallContext::releaseAfterReply(qm::PacketContent&& rows) { keptForAfterReply().push_back(std::move(rows)); }

void CallContext::set(std::string_view name, const rpc::Variant& v)
{
    const int i = ordinal(name);
    if (!method.params[std::size_t(i)].isVar)
        throw std::logic_error("parameter " + std::string(name) + " is not a var parameter");
    args[std::size_t(i)] = v;
}

void CallContext::setReply(const QString& text)
{
    const int i = method.replyOrdinal();
    if (i >= 0) args[std::size_t(i)] = rpc::Variant(qm::Value(text));
}

const CallLimits& CallContext::limits() const
{
    static const CallLimits defaults;
    return m_dispatcher ? m_dispatcher->limits() : defaults;
}

std::function<QString(qint64)> CallContext::replyGrowth() const
{
    if (!m_dispatcher) return {};
    return [budget = m_dispatcher->m_budget.get(), stop = stop](qint64 bytes) {
        return budget->grow(thisThreadsRoom(), bytes, stop);
    };
}

std::optional<SignIn> CallContext::signIn() const
{
    if (!m_dispatcher || !method.takesDatabase()) return std::nullopt;
    std::optional<SignIn> s = m_dispatcher->signInOf(session);
    if (!s || s->accountSet != args[0].value().toString()) return std::nullopt;
    return s;
}

void CallContext::renameSignIns(const QString& oldName, const QString& newName) const
{
    if (m_dispatcher && method.takesDatabase())
        m_dispatcher->renameSignIns(args[0].value().toString(), oldName, newName);
}

std::optional<PasswordProof> CallContext::proof() const
{
    if (!m_dispatcher || !method.takesDatabase()) return std::nullopt;
    std::optional<PasswordProof> p = m_dispatcher->proofOf(session);
    if (!p || p->accountSet != args[0].value().toString()) return std::nullopt;
    return p;
}

namespace {

QString refusalFor(const std::optional<SignIn>& who, const QString& account)
{
    if (!who) return signInRequiredText();
    return QStringLiteral("本连接登录的是账套 %1，不能操作账套 %2。请先登录账套 %2 的操作员！")
        .arg(who->accountSet, account);
}

}   // namespace

QString CallContext::signInRefusal() const
{
    const QString account = method.takesDatabase() ? args[0].value().toString() : QString();
    return refusalFor(m_dispatcher ? m_dispatcher->signInOf(session) : std::nullopt, account);
}

// ---- MethodDispatcher

bool MethodDispatcher::openBeforeSignIn(std::string_view method)
{
    for (std::string_view m : kOpenBeforeSignIn)
        if (m == method) return true;
    return false;
}

const QStringList& MethodDispatcher::tablesReadableBeforeSignIn() { return readableBeforeSignIn(); }

MethodDispatcher::MethodDispatcher(AccountRegistry& registry)
    : m_registry(registry), m_budget(std::make_unique<ReplyBudget>(m_limits))
{
    m_specs.reserve(catalogue::kMethodCount);
    for (const catalogue::Method& m : catalogue::kMethods) {
        rpc::MethodSpec signature;
        signature.name = nameOf(m);
        signature.result = m.result;
        signature.id = catalogue::indexOf(m);
        for (const catalogue::Param& p : m.params) signature.params.push_back({nameOf(p), p.type, p.isVar});
        m_specs.push_back(std::move(signature));
    }
    for (const rpc::MethodSpec& s : m_specs) m_byText.insert(kClassPrefix + s.name, s.id);
    m_handlers.resize(m_specs.size());
    m_beforeTurn.resize(m_specs.size());
}

void MethodDispatcher::registerHandler(std::string_view method, Handler handler, Handler beforeTurn)
{
    const catalogue::Method* m = catalogue::find(method);
    if (!m) throw std::logic_error("no server method " + std::string(method) + " in the catalogue");
    m_handlers[std::size_t(catalogue::indexOf(*m))] = std::move(handler);
    m_beforeTurn[std::size_t(catalogue::indexOf(*m))] = std::move(beforeTurn);
}

bool MethodDispatcher::hasHandler(std::string_view method) const
{
    const catalogue::Method* m = catalogue::find(method);
    return m && m_handlers[std::size_t(catalogue::indexOf(*m))];
}

const rpc::MethodSpec* MethodDispatcher::resolve(const QString& commandText, QString* error)
{
    const auto it = m_byText.constFind(commandText);
    if (it == m_byText.constEnd()) {
        *error = QStringLiteral("Server method \"%1\" not found in the server method list").arg(commandText);
        return nullptr;
    }
    return &m_specs[std::size_t(*it)];
}

// ---- account sets: one writer, a pool of readers

struct MethodDispatcher::AccountSet {
    QString path;

    std::mutex readersMutex;
    std::vector<std::unique_ptr<qm::sql::Database>> idleReaders;

    // The planner's figures (sqlite_stat1). Without them SQLite guesses, and on a grown ledger it
    // guesses wrong: a serial-tail look-up went through the document-kind index and read a
    // hundred thousand rows. They are made when the account set is first used without them and
    // again after every kChangesBeforeFigures rows the writer changed (a shop's few days, or
    // each step of an import). A connection keeps the figures it opened with, so the writer is
    // reopened after them and the readers of an older generation are not pooled again.
    std::atomic<std::uint64_t> figuresGeneration{0};

    // The write queue: callers are served in the order they came; one holds the writer.
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::list<std::uint64_t> waiting;
    std::uint64_t nextTicket = 0;
    bool writing = false;
    std::unique_ptr<qm::sql::Database> writer;   // used only by the holder of the turn

    std::mutex laterMutex;
    std::vector<LaterWrite> later;   // see LaterWrite
};

namespace {

const QString kMapAccountSet = QStringLiteral("PRAGMA mmap_size=1073741824");

std::unique_ptr<qm::sql::Database> openConnection(const QString& path, bool reader)
{
    QString error;
    std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(path, &error);
    if (!db)
        throw std::runtime_error(QStringLiteral("Cannot open the account-set database: %1").arg(error).toStdString());
    if (db->hasTable(QStringLiteral("Users"))
        && !db->protectColumn(QStringLiteral("Users"), QStringLiteral("U_Pass"), &error))
        throw std::runtime_error(error.toStdString());
    // What client texts may still write of the books: the one list (server/schema ClientGuards.h).
    if (!qm::schema::guardClientSql(*db, &error)) throw std::runtime_error(error.toStdString());
    // The ledger of a busy shop is far larger than SQLite's own page cache: a reader going through
    // a month of it page by page through read() copied most pages again on every query. Mapped,
    // the pages are read where the system keeps them, shared by the readers of the account set.
    // The writer stays unmapped: it grows the file, and every growth would map it again.
    if (reader) {
        db->execNative(kMapAccountSet);
        db->setQueryOnly(true);
    } else {
        // A booking writes a row into every index of the ledger: the writer keeps the pages it
        // went through last (64 MB) instead of reading them again on the next booking.
        db->execNative(QStringLiteral("PRAGMA cache_size=-65536"));
    }
    return db;
}

const std::size_t kIdleReadersKept = 16;
const qint64 kChangesBeforeFigures = 20000;

bool hasFigures(qm::sql::Database& db)
{
    const qm::sql::Result r = db.queryNative(QStringLiteral("select 1 from sqlite_master where name='sqlite_stat1'"));
    return r.ok && !r.packet.rows.empty();
}

void makeFigures(qm::sql::Database& db)
{
    QString error;
    if (!qm::schema::makePlannerFigures(db, &error))
        qWarning().noquote() << "The planner figures could not be made:" << error;
}

}   // namespace

MethodDispatcher::~MethodDispatcher() = default;

bool MethodDispatcher::readsOnly(std::string_view method) { return accessOf(method) != Access::Write; }

MethodDispatcher::AccountSet& MethodDispatcher::accountSet(const QString& account)
{
    std::lock_guard lock(m_setsMutex);
    auto& slot = m_sets[account];
    if (!slot) {
        slot = std::make_unique<AccountSet>();
        slot->path = m_registry.databasePath(account);
        QString error;
        if (std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(slot->path, &error))
            if (!hasFigures(*db)) makeFigures(*db);
    }
    return *slot;
}

void MethodDispatcher::runInDatabase(CallContext& ctx, AccountSet& set, int accessCode, const Handler& handler,
                                     const Handler& beforeTurn, rpc::Variant& result)
{
    const Access access = Access(accessCode);
    auto answer = [&](int code) { result = rpc::Variant(qm::Value(code)); };
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::milliseconds(m_limits.statementLimitMs);
    const int limitSeconds = std::max(1, m_limits.statementLimitMs / 1000);
    auto lastLook = started;
    // Asked by SQLite while statements run and by the queue while a write waits.
    auto stopReason = [&]() -> QString {
        const auto now = Clock::now();
        if (now > deadline)
            return QStringLiteral("执行超过 %1 秒的时间限制，已停止。请缩小查询范围后再试。").arg(limitSeconds);
        if (now - lastLook > std::chrono::milliseconds(50)) {
            lastLook = now;
            if (ctx.session.clientGone()) return QStringLiteral("客户端已断开，调用已取消。");
        }
        return QString();
    };

    std::unique_ptr<qm::sql::Database> reader;
    std::uint64_t readerFigures = 0;
    auto takeReader = [&] {
        {
            std::lock_guard lock(set.readersMutex);
            readerFigures = set.figuresGeneration;
            if (!set.idleReaders.empty()) {
                reader = std::move(set.idleReaders.back());
                set.idleReaders.pop_back();
            }
        }
        if (!reader) reader = openConnection(set.path, true);
    };
    auto giveBackReader = [&] {
        if (!reader) return;
        reader->setInterruptCheck({});
        // A reader left holding its snapshot would show every later call the past.
        if (!reader->settle()) {
            qWarning().noquote() << "A reading connection of" << set.path << "stayed inside a transaction after"
                                 << ctx.method.name.data() << "; it is closed and a new one opened.";
            reader.reset();
            return;
        }
        std::lock_guard lock(set.readersMutex);
        if (readerFigures == set.figuresGeneration && set.idleReaders.size() < kIdleReadersKept)
            set.idleReaders.push_back(std::move(reader));
        reader.reset();
    };
    ctx.stop = stopReason;
    ctx.writeTurn = access == Access::Write;
    if (access != Access::Write || beforeTurn) {
        takeReader();
        reader->setInterruptCheck(stopReason);
    }
    if (beforeTurn) {
        ctx.db = reader.get();
        if (const int code = beforeTurn(ctx); code != 0) {
            giveBackReader();
            answer(code);
            return;
        }
    }
    // Only a text that reads and nothing else runs beside the writer.
    const bool write = ctx.writeTurn;
    if (write && reader) giveBackReader();
    if (write) {
        QString why;
        if (!waitForWriteTurn(set, stopReason, &why)) {
            if (ctx.session.clientGone()) throw std::runtime_error("the client has gone");
            answer(ctx.refuse(QStringLiteral("服务器正忙：等待写入超过 %1 秒，请稍后再试。").arg(limitSeconds)));
            return;
        }
    }
    // Whatever happens below, the turn is handed on and the reader goes back to the pool.
    struct Release {
        MethodDispatcher& dispatcher;
        AccountSet& set;
        bool write;
        std::function<void()> giveBack;
        const char* method;
        ~Release()
        {
            if (!write) {
                giveBack();
                return;
            }
            // The next writer must find no transaction left open, whatever this call raised.
            if (set.writer) {
                set.writer->setInterruptCheck({});
                if (!set.writer->settle()) {
                    qWarning().noquote() << "The writing connection of" << set.path
                                         << "stayed inside a transaction after" << method
                                         << "; it is closed and a new one opened.";
                    set.writer.reset();
                }
            }
            dispatcher.endWriteTurn(set);
        }
    } release{*this, set, write, giveBackReader, ctx.method.name.data()};

    if (write && !set.writer) set.writer = openConnection(set.path, false);
    qm::sql::Database& db = write ? *set.writer : *reader;
    ctx.db = &db;
    db.setInterruptCheck(stopReason);
    qm::sql::Database::Transaction tx = write ? db.transaction() : db.readTransaction();
    if (!tx.ok()) {
        answer(ctx.refuse(tx.error()));
        return;
    }
    // The one who must free the disk learns of it from the log, not from a clerk.
    auto logDiskFull = [&] {
        const int i = ctx.method.replyOrdinal();
        if (i < 0 || ctx.args[std::size_t(i)].value().toString() != qm::sql::diskFullText()) return;
        std::fprintf(stderr, "Quilmar_Tavo: disk full: %s of account set %s was refused (%s)\n", ctx.method.name.data(),
                     set.path.toLocal8Bit().constData(), QFileInfo(set.path).absolutePath().toLocal8Bit().constData());
        std::fflush(stderr);
    };
    // The right the forms test before a writer, held here against the operator's row as it
    // stands in this transaction; no signed-in operator reaches a guarded writer.
    if (isGuarded(ctx.method.name)) {
        const std::optional<SignIn> who = ctx.signIn();
        const QString refusal = rightsRefusal(db, ctx.method.name,
                                              who ? std::optional(who->operatorName) : std::nullopt);
        if (!refusal.isEmpty()) {
            tx.rollback();
            answer(ctx.refuse(refusal));
            return;
        }
    }
    // A refused reply's room is given back at once, its partial packet freed; an answered one's
    // once it has gone out.
    struct RoomUntilAnswered {
        MethodDispatcher& dispatcher;
        bool answered = false;
        ~RoomUntilAnswered()
        {
            if (!answered) dispatcher.giveBackReplyRoom();
        }
    } room{*this};
    int code = 0;
    try {
        code = handler(ctx);
    } catch (const std::overflow_error& e) {
        // A figure past what money holds, met by the server's own arithmetic: the call's
        // refusal, the transaction rolled back.
        qWarning().noquote() << ctx.method.name.data() << "of" << set.path << "was refused:" << e.what();
        if (ctx.method.result == rpc::WireType::String || ctx.method.replyOrdinal() < 0) throw;
        ctx.refuse(QStringLiteral("金额超出范围，本次操作没有保存。"));
        code = 1;
    } catch (const std::exception& e) {
        qWarning().noquote() << ctx.method.name.data() << "of" << set.path << "failed:" << e.what();
        throw;
    }
    if (code != 0) {
        tx.rollback();
        logDiskFull();
        answer(code);
        return;
    }
    if (!tx.commit()) {
        answer(
            ctx.refuse(tx.error().isEmpty() ? QStringLiteral("The transaction could not be committed") : tx.error()));
        logDiskFull();
        return;
    }
    if (ctx.afterCommit) ctx.afterCommit();
    answer(0);
    room.answered = true;
    if (write) qm::sql::cutBackWal(*set.writer);
    if (write && sqlite3_total_changes64(set.writer->handle()) >= kChangesBeforeFigures) {
        // Still this call's turn: no write runs beside the sampling; readers go on.
        makeFigures(*set.writer);
        set.writer.reset();
        std::lock_guard lock(set.readersMutex);
        ++set.figuresGeneration;
        set.idleReaders.clear();
    }
}

bool MethodDispatcher::waitForWriteTurn(AccountSet& set, const std::function<QString()>& stop, QString* why)
{
    std::unique_lock lock(set.queueMutex);
    const std::uint64_t ticket = ++set.nextTicket;
    set.waiting.push_back(ticket);
    for (;;) {
        if (!set.writing && set.waiting.front() == ticket) break;
        *why = stop();
        if (!why->isEmpty()) {
            set.waiting.remove(ticket);
            set.queueChanged.notify_all();
            return false;
        }
        set.queueChanged.wait_for(lock, std::chrono::milliseconds(50));
    }
    set.waiting.pop_front();
    set.writing = true;
    return true;
}

void MethodDispatcher::endWriteTurn(AccountSet& set)
{
    std::lock_guard lock(set.queueMutex);
    set.writing = false;
    set.queueChanged.notify_all();
}

void MethodDispatcher::writeLater(AccountSet& set, std::vector<LaterWrite> writes)
{
    if (writes.empty()) return;
    {
        std::lock_guard lock(set.laterMutex);
        for (LaterWrite& w : writes) set.later.push_back(std::move(w));
    }
    std::vector<void*>& sets = setsToWriteAfterReply();
    if (std::find(sets.begin(), sets.end(), &set) == sets.end()) sets.push_back(&set);
}

// One short write turn for whatever is queued; a caller who finds the queue empty, another
// having written it meanwhile, takes no turn.
void MethodDispatcher::writeQueued(AccountSet& set)
{
    {
        std::lock_guard lock(set.laterMutex);
        if (set.later.empty()) return;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_limits.statementLimitMs);
    QString why;
    if (!waitForWriteTurn(
            set, [&] { return Clock::now() > deadline ? QStringLiteral("timeout") : QString(); }, &why)) {
        qWarning().noquote() << "The queued writes of" << set.path
                             << "found no write turn; they wait for the next call.";
        return;
    }
    std::vector<LaterWrite> writes;
    {
        std::lock_guard lock(set.laterMutex);
        writes.swap(set.later);
    }
    try {
        if (!set.writer) set.writer = openConnection(set.path, false);
        qm::sql::Database::Transaction tx = set.writer->transaction();
        bool ok = tx.ok();
        for (const LaterWrite& w : writes) {
            if (!ok) break;
            const qm::sql::Result r = set.writer->execNative(w.sql, w.params);
            if (!r.ok) qWarning().noquote() << "A queued write of" << set.path << "failed:" << r.error;
        }
        if (!ok || !tx.commit())
            qWarning().noquote() << "The queued writes of" << set.path << "could not be committed.";
    } catch (const std::exception& e) {
        qWarning().noquote() << "The queued writes of" << set.path << "failed:" << e.what();
    }
    if (set.writer && !set.writer->settle()) {
        qWarning().noquote()
            << "The writing connection of" << set.path
            << "stayed inside a transaction after the queued writes; it is closed and a new one opened.";
        set.writer.reset();
    }
    endWriteTurn(set);
}

// After Yz_use: a proved password is kept for czydl on this connection; a failed one counts
// against the operator of that account set and waits the longer the more there were, without
// a database turn held meanwhile.
void MethodDispatcher::answerPasswordCheck(CallContext& ctx, const QString& account)
{
    const CallContext::PasswordCheck& check = *ctx.passwordCheck;
    const QString key = account + QLatin1Char('\x1f') + check.operatorName;
    if (check.proved) {
        m_passwordFailures.record(key, false);
        std::lock_guard lock(m_signInMutex);
        m_proofs.insert(ctx.session.id, {check.operatorName, account});
        return;
    }
    qWarning().noquote() << "wrong password for operator" << rpc::printable(check.operatorName) << "of account set"
                         << account << "from" << ctx.session.peer;
    const int delay = m_passwordFailures.delayMs(key);
    m_passwordFailures.record(key, true);
    rpc::FailureDelays::wait(delay, [&] { return ctx.session.clientGone(); });
}

void MethodDispatcher::invoke(const rpc::Session& session, const rpc::MethodSpec& signature,
                              std::vector<rpc::Variant>& args, rpc::Variant& result)
{
    keptForAfterReply().clear();   // a call whose reply never went out
    giveBackReplyRoom();
    const catalogue::Method& m = catalogue::kMethods[std::size_t(signature.id)];
    const Handler& handler = m_handlers[std::size_t(signature.id)];
    CallContext ctx(session, m, args, nullptr, m_registry, this);

    auto answer = [&](int code) { result = rpc::Variant(qm::Value(code)); };

    if (!handler) {
        ctx.setReply(notOfferedText(signature.name));
        if (m.result == rpc::WireType::String) throw std::runtime_error(notOfferedText(signature.name).toStdString());
        answer(-1);
        return;
    }
    const bool open = openBeforeSignIn(m.name);
    if (!m.takesDatabase()) {
        if (!open && !signInOf(session)) {
            ctx.setReply(signInRequiredText());
            if (m.result == rpc::WireType::String) throw std::runtime_error(signInRequiredText().toStdString());
            answer(1);
            return;
        }
        const int code = handler(ctx);
        if (m.result == rpc::WireType::String) result = rpc::Variant(qm::Value(ctx.stringResult));
        else answer(code);
        return;
    }
    const QString account = args[0].value().toString();
    if (!AccountRegistry::validName(account) || !m_registry.exists(account)) {
        answer(ctx.refuse(QStringLiteral("账套不存在：%1").arg(account)));
        return;
    }
    if (m_unserved.contains(account)) {
        answer(ctx.refuse(
            QStringLiteral("账套 %1 的数据文件已损坏或不能写入，服务器没有打开它。请联系管理员检查服务器日志。")
                .arg(account)));
        return;
    }
    // Signed in to this account set, or the call is one of those open before sign-in.
    const std::optional<SignIn> who = signInOf(session);
    if (!who || who->accountSet != account) {
        // Signed in, a connection reads its own account set only: the sign-in itself may go to
        // another one, the reads open before sign-in may not.
        if (!open || (who && m.name == "GetSearchData")) {
            const QString why = refusalFor(who, account);
            ctx.setReply(why);
            if (m.result == rpc::WireType::String) throw std::runtime_error(why.toStdString());
            answer(1);
            return;
        }
        ctx.beforeSignIn = true;
    }
    AccountSet& set = accountSet(account);
    runInDatabase(ctx, set, int(accessOf(m.name)), handler, m_beforeTurn[std::size_t(signature.id)], result);
    writeLater(set, std::move(ctx.laterWrites));
    if (ctx.passwordCheck) answerPasswordCheck(ctx, account);
}

void MethodDispatcher::recordSignIn(const rpc::Session& session, const SignIn& signIn)
{
    std::lock_guard lock(m_signInMutex);
    m_signIns.insert(session.id, signIn);
}

std::vector<SignIn> MethodDispatcher::signIns() const
{
    std::lock_guard lock(m_signInMutex);
    return {m_signIns.cbegin(), m_signIns.cend()};
}

std::optional<SignIn> MethodDispatcher::signInOf(const rpc::Session& session) const
{
    std::lock_guard lock(m_signInMutex);
    const auto it = m_signIns.constFind(session.id);
    if (it == m_signIns.constEnd()) return std::nullopt;
    return *it;
}

void MethodDispatcher::renameSignIns(const QString& account, const QString& oldName, const QString& newName)
{
    std::lock_guard lock(m_signInMutex);
    for (SignIn& s : m_signIns)
        if (s.accountSet == account && s.operatorName == oldName) s.operatorName = newName;
}

std::optional<PasswordProof> MethodDispatcher::proofOf(const rpc::Session& session) const
{
    std::lock_guard lock(m_signInMutex);
    const auto it = m_proofs.constFind(session.id);
    if (it == m_proofs.constEnd()) return std::nullopt;
    return *it;
}

void MethodDispatcher::giveBackReplyRoom()
{
    // The allocator keeps freed memory for the next call (main.cpp); what a big reply, or a burst
    // of replies, freed is handed back, so one busy moment does not leave the server at its peak
    // for the day.
    const qint64 held = thisThreadsRoom().bytes;
    const bool burstOver = m_budget->release(thisThreadsRoom());
    if (held >= kBigReplyBytes) {
        giveBackThreadsArenaTop();
        malloc_trim(0);
    } else if (burstOver) {
        malloc_trim(0);
    }
    if (!burstOver) return;
    // And the idle readers let go of the pages they mapped: each mapping counts in the server's
    // resident memory on its own (eight readers of a big ledger, eight times over), though the
    // pages are the system's file cache. A reader maps them again as it reads.
    std::vector<AccountSet*> sets;
    {
        std::lock_guard lock(m_setsMutex);
        for (auto& [name, set] : m_sets) sets.push_back(set.get());
    }
    for (AccountSet* set : sets) {
        std::vector<std::unique_ptr<qm::sql::Database>> idle;
        std::uint64_t generation;
        {
            std::lock_guard lock(set->readersMutex);
            idle.swap(set->idleReaders);
            generation = set->figuresGeneration;
        }
        for (const auto& reader : idle) {
            reader->execNative(QStringLiteral("PRAGMA mmap_size=0"));
            reader->execNative(kMapAccountSet);
        }
        std::lock_guard lock(set->readersMutex);
        for (auto& reader : idle)
            if (generation == set->figuresGeneration && set->idleReaders.size() < kIdleReadersKept)
                set->idleReaders.push_back(std::move(reader));
    }
}

void MethodDispatcher::replySent(const rpc::Session&)
{
    std::vector<void*> sets;
    sets.swap(setsToWriteAfterReply());
    for (void* set : sets) writeQueued(*static_cast<AccountSet*>(set));
    keptForAfterReply().clear();
    giveBackReplyRoom();
}

void MethodDispatcher::sessionEnded(const rpc::Session& session)
{
    std::lock_guard lock(m_signInMutex);
    m_signIns.remove(session.id);
    m_proofs.remove(session.id);
}

}   // namespace qm::server
