#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include <QFile>
#include <cstring>
#include <QFileInfo>
#include <QUrl>
#include "platform/sql/SqlText.h"

#include "platform/sql/SqlCatalog.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqlJournal.h"
#include "platform/sql/SqlTranslator.h"
#include <QDebug>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <list>
#include <thread>
#include <utility>

namespace qm::sql {

QString quote(const QString& text)
{
    QString s = text;
    s.replace('\'', "''");
    return '\'' + s + '\'';
}

namespace {
bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_')) || text.contains(QLatin1Char('['));
}
}   // namespace

QString containsRule(const QString& column, const QString& text)
{
    if (hasWildcard(text)) return QStringLiteral("charindex(%1,%2)>0").arg(quote(text), column);
    return QStringLiteral("%1 like %2").arg(column, quote(QLatin1Char('%') + text + QLatin1Char('%')));
}

QString endsWithRule(const QString& column, const QString& text)
{
    if (hasWildcard(text)) return QStringLiteral("right(%1,%2)=%3").arg(column).arg(text.size()).arg(quote(text));
    return QStringLiteral("%1 like %2").arg(column, quote(QLatin1Char('%') + text));
}

namespace {
constexpr int StatementCacheLimit = 256;
constexpr int kBusyTimeoutMs = 10000;

QString errorText(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return busyText();
    if (code == SQLITE_FULL) return diskFullText();
    return QString("SQL error: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
}

QString columnString(sqlite3_stmt* st, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

bool plainName(const QString& n)
{
    if (n.isEmpty()) return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() || c == '_' || c.unicode() > 127)) return false;
    return !n[0].isDigit();
}

FieldDef fieldFor(const ColumnInfo& c)
{
    switch (c.cls) {
    case ColumnClass::Text:
        if (c.size > 0) return {QString(), FieldType::String, c.size};
        return {QString(), FieldType::Memo, 0};
    case ColumnClass::Integer:
        return {QString(),
                c.decl.startsWith("SMALLINT", Qt::CaseInsensitive) || c.decl.startsWith("TINYINT", Qt::CaseInsensitive)
                    ? FieldType::SmallInt
                    : FieldType::Integer,
                0};
    case ColumnClass::Bit:
        return {QString(), FieldType::Boolean, 0};
    case ColumnClass::Money:
        return {QString(), FieldType::Currency, 0};
    case ColumnClass::Float:
        return {QString(), FieldType::Float, 0};
    case ColumnClass::DateTime:
        return {QString(), FieldType::String, 19};
    case ColumnClass::Blob:
        return {QString(), FieldType::Blob, 0};
    case ColumnClass::Unknown:
        break;
    }
    return {QString(), FieldType::String, 0};
}

// One raw cell as SQLite holds it.
Value rawValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return Value(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return Value(columnString(st, i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Value(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    default:
        return Value();
    }
}

// A value beyond what its column's type holds (stored before writes were checked, or by
// another program) reads as the nearest bound, with a line in the log for each statement that
// meets one: the rest of the statement reads on, and the goods list still opens.
void logOutOfRange(sqlite3_stmt* st, int i, const QString& value)
{
    // one line a statement and minute, not one a cell
    thread_local const void* lastLogged = nullptr;
    thread_local std::chrono::steady_clock::time_point loggedAt;
    const auto now = std::chrono::steady_clock::now();
    if (st == lastLogged && now - loggedAt < std::chrono::minutes(1)) return;
    lastLogged = st;
    loggedAt = now;
    const char* column = st ? sqlite3_column_name(st, i) : nullptr;
    qWarning().noquote() << "A stored value beyond its column's range was read as the nearest bound:" << value
                         << "in column" << (column ? QString::fromUtf8(column) : QStringLiteral("?"));
}

Currency moneyCell(double d, sqlite3_stmt* st = nullptr, int i = 0)
{
    if (const std::optional<Currency> m = moneyInRange(d)) return *m;
    logOutOfRange(st, i, QString::number(d, 'g', 17));
    return d < 0 ? kSmallestMoney : kLargestMoney;
}

Currency moneyCell(qint64 units, sqlite3_stmt* st = nullptr, int i = 0)
{
    if (moneyUnitsInRange(units)) return Currency::fromInt(units);
    logOutOfRange(st, i, QString::number(units));
    return units < 0 ? kSmallestMoney : kLargestMoney;
}

qint64 integerCell(double d, sqlite3_stmt* st = nullptr, int i = 0)
{
    if (std::isfinite(d) && std::fabs(d) < 9.2e18) return qint64(std::llround(d));
    logOutOfRange(st, i, QString::number(d, 'g', 17));
    return d < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

Value typed(const Value& v, FieldType t)
{
    if (v.isNull()) return v;
    switch (t) {
    case FieldType::Currency:
        if (v.kind() == Value::Kind::Integer) return Value(moneyCell(v.toInt()));
        if (v.kind() == Value::Kind::Float) return Value(moneyCell(v.toDouble()));
        return Value(Currency::parse(v.toString()).value_or(Currency()));
    case FieldType::Boolean:
        if (v.kind() == Value::Kind::String) {
            const QString s = v.toString().trimmed();
            return Value(s.compare("true", Qt::CaseInsensitive) == 0 || (s.toDouble() != 0));
        }
        return Value(v.toDouble() != 0);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        if (v.kind() == Value::Kind::Float) return Value(integerCell(v.toDouble()));
        return Value(v.toInt());
    case FieldType::Float:
        return Value(v.toDouble());
    case FieldType::Blob:
        return v.kind() == Value::Kind::Bytes ? v : Value(v.toString().toUtf8());
    default:
        if (v.kind() == Value::Kind::Float) return Value(QString::number(v.toDouble(), 'g', 15));
        if (v.kind() == Value::Kind::Bytes) return Value(QString::fromUtf8(v.toBytes()));
        return v.kind() == Value::Kind::String ? v : Value(v.toString());
    }
}

// One cell straight into its field's type: the common pairings skip the intermediate raw
// value, anything else goes the long way through typed().
Value cellFor(sqlite3_stmt* st, int i, FieldType t)
{
    const int kind = sqlite3_column_type(st, i);
    if (kind == SQLITE_NULL) return Value();
    switch (t) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        if (kind == SQLITE_INTEGER) return Value(qint64(sqlite3_column_int64(st, i)));
        if (kind == SQLITE_FLOAT) return Value(integerCell(sqlite3_column_double(st, i), st, i));
        break;
    case FieldType::Float:
        if (kind == SQLITE_FLOAT) return Value(sqlite3_column_double(st, i));
        if (kind == SQLITE_INTEGER) return Value(double(sqlite3_column_int64(st, i)));
        break;
    case FieldType::Currency:
        if (kind == SQLITE_INTEGER) return Value(moneyCell(qint64(sqlite3_column_int64(st, i)), st, i));
        if (kind == SQLITE_FLOAT) return Value(moneyCell(sqlite3_column_double(st, i), st, i));
        break;
    case FieldType::String:
    case FieldType::Memo:
        if (kind == SQLITE_TEXT) return Value(columnString(st, i));
        break;
    default:
        break;
    }
    return typed(rawValue(st, i), t);
}

// A value a method hands to a statement is a finite number: an infinity stored would make
// its column unreadable as money, and a NaN would be stored as NULL without a word.
bool finiteValue(const Value& v, QString* error)
{
    if (v.kind() != Value::Kind::Float || std::isfinite(v.toDouble())) return true;
    *error = QStringLiteral("数值超出范围：%1 不是有限的数！").arg(v.toDouble());
    return false;
}

int bindValue(sqlite3_stmt* st, int i, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        return sqlite3_bind_null(st, i);
    case Value::Kind::Integer:
        return sqlite3_bind_int64(st, i, v.toInt());
    case Value::Kind::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case Value::Kind::Currency:
        return sqlite3_bind_double(st, i, double(v.toCurrency().raw()) / 10000.0);
    case Value::Kind::Boolean:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case Value::Kind::DateTime: {
        const QByteArray b = formatDateText(v.toDateTime()).toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case Value::Kind::Bytes: {
        const QByteArray b = v.toBytes();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case Value::Kind::String:
        break;
    }
    const QByteArray b = v.toString().toUtf8();
    return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// What a prepared statement's result looks like (names and types of its columns), kept with
// the statement: it is the same on every run until SQLite compiles the statement again (after a
// change of any schema, temporary tables' too), which its re-prepare count tells.
struct Described {
    int reprepared = -1;
    std::vector<std::optional<FieldDef>> hints;
    QList<FieldDef> fields;
    std::vector<bool> fromValues;
};

// Prepared statements by their text. Once the limit is reached the one used longest ago is
// finalized to make room: the few statements a connection runs all the time stay prepared
// however many texts of their own the clients send.
class StatementCache {
public:
    explicit StatementCache(int limit) : m_limit(limit) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3_stmt* find(const QString& key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd()) return nullptr;
        m_order.splice(m_order.begin(), m_order, *it);
        return m_order.front().statement;
    }
    void insert(const QString& key, sqlite3_stmt* statement)
    {
        if (m_index.size() >= m_limit) {
            sqlite3_finalize(m_order.back().statement);
            m_index.remove(m_order.back().key);
            m_byStatement.remove(m_order.back().statement);
            m_order.pop_back();
        }
        m_order.push_front({key, statement, {}});
        m_index.insert(key, m_order.begin());
        m_byStatement.insert(statement, m_order.begin());
    }
    // The description slot of a statement this cache holds; none for another.
    Described* described(sqlite3_stmt* statement)
    {
        const auto it = m_byStatement.constFind(statement);
        return it == m_byStatement.constEnd() ? nullptr : &(*it)->described;
    }
    void clear()
    {
        for (const Entry& e : m_order) sqlite3_finalize(e.statement);
        m_order.clear();
        m_index.clear();
        m_byStatement.clear();
    }

private:
    struct Entry {
        QString key;
        sqlite3_stmt* statement;
        Described described;
    };
    std::list<Entry> m_order;   // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    QHash<sqlite3_stmt*, std::list<Entry>::iterator> m_byStatement;
    qsizetype m_limit;
};

}   // namespace

// ---- the test-only write fault
//
// Armed in the process by failWriteOfNextTransaction, or from outside through the file that
// QM_TEST_FAIL_WRITE names (a test's server): the next write transaction takes the fault and
// disarms it. Disarmed, a statement pays one comparison of an int.
namespace {

struct ArmedFault {
    int at = 0;   // the write that fails first; 0 none
    WriteFault how = WriteFault::Once;
};

std::atomic<int> g_armedFault{0};   // at * 4 + how; 0 disarmed

const QString& faultFile()
{
    static const QString path = qEnvironmentVariable("QM_TEST_FAIL_WRITE");
    return path;
}

ArmedFault takeWriteFault()
{
    if (const int armed = g_armedFault.exchange(0)) return {armed / 4, WriteFault(armed % 4)};
    const QString& path = faultFile();
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = f.readAll().trimmed();
    f.close();
    f.remove();
    if (text == "commit") return {1, WriteFault::AtCommit};
    const bool onward = text.endsWith('+');
    return {std::max(text.left(text.size() - (onward ? 1 : 0)).toInt(), 0),
            onward ? WriteFault::FromThenOn : WriteFault::Once};
}

// The test that armed the fault from outside learns that it struck: "<file>.struck".
void noteWriteFault()
{
    if (faultFile().isEmpty()) return;
    QFile mark(faultFile() + QStringLiteral(".struck"));
    if (mark.open(QIODevice::WriteOnly)) mark.write("1");
}

const QString kFailedWriteText = QStringLiteral("SQL error: disk I/O error");

}   // namespace

void failWriteOfNextTransaction(int n, WriteFault how) { g_armedFault.store(n > 0 ? n * 4 + int(how) : 0); }

namespace {

// QM_TEST_HOLD_TRANSLATION (see the header); false with *error once `stop` gives a reason.
bool holdTranslationForTest(const QString& text, const std::function<QString()>& stop, QString* error)
{
    static const QString path = qEnvironmentVariable("QM_TEST_HOLD_TRANSLATION");
    if (path.isEmpty()) return true;
    auto words = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    const QString held = words();
    if (held.isEmpty() || !text.contains(held)) return true;
    QFile mark(path + QStringLiteral(".reached"));
    if (mark.open(QIODevice::Append)) mark.write("held\n");
    mark.close();
    while (words() == held) {
        if (const QString why = stop ? stop() : QString(); !why.isEmpty()) {
            *error = why;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// What pretranslate() made, kept for the exec() of the same call on this thread: the
// process-wide cache is cleared whole when it fills, and may have dropped it meanwhile. Each is
// taken once.
struct Pretranslated {
    quint64 fingerprint = 0;
    QHash<QString, std::shared_ptr<const Translation>> byText;
};

Pretranslated& pretranslated()
{
    thread_local Pretranslated kept;
    return kept;
}

}   // namespace

struct Database::Impl {
    sqlite3* db = nullptr;
    Catalog catalog;
    int schemaVersion = -1;
    sqlite3_stmt* versionStmt = nullptr;
    StatementCache statements{StatementCacheLimit};
    // The last query text this connection translated, for the calls that ask whether a text
    // only reads and then run it: the text is translated once.
    struct LastQuery {
        QString text;
        quint64 fingerprint = 0;
        std::shared_ptr<const Translation> translation;
        QStringList literals;
    } lastQuery;
    int savepoints = 0;
    // The test-only write fault of the current write transaction: its faultAt-th write fails,
    // and with faultOnward every later one too; or its COMMIT (failCommit).
    int faultAt = 0;
    int writesSeen = 0;
    bool faultOnward = false;
    bool failCommit = false;
    bool untrusted = false;          // a client's text is being prepared or run
    bool insertedInBatch = false;    // scope_identity(): NULL until the text inserts
    QString refusal;                 // why the authorizer refused the last statement
    Database::ClientWriter writer;   // who the current call's client texts write as
    std::function<QString()> interruptCheck;
    QString interruptReason;
    struct Protected {
        QString table, column, trigger;
    };
    std::vector<Protected> protectedColumns;
    // What client texts may still write of the tables the server books, by lower-case name.
    struct Guard {
        QString table;
        bool mayInsert = false, mayDelete = false, onlyNamedWritable = false;
        QStringList columns;   // lower case
        bool owns(const QString& lowerColumn) const { return columns.contains(lowerColumn) != onlyNamedWritable; }
    };
    QHash<QString, Guard> guards;
    const Guard* guardOf(const char* table) const
    {
        if (!table) return nullptr;
        auto it = guards.constFind(QString::fromUtf8(table).toLower());
        return it == guards.constEnd() ? nullptr : &*it;
    }
    // A table, index or view a client names for itself may not shadow one of the account set's
    // own (an unqualified name finds the temporary one first, for every later statement of the
    // connection) nor take the server's prefix.
    bool shadows(const char* name) const
    {
        const QString n = QString::fromUtf8(name ? name : "");
        return n.startsWith(QLatin1String("qm_"), Qt::CaseInsensitive)
            || n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) || catalog.table(n) != nullptr
            || guards.contains(n.toLower());
    }

    // The error of the last call in the words a client should read.
    QString err()
    {
        const int code = sqlite3_extended_errcode(db) & 0xff;
        if (code == SQLITE_INTERRUPT && !interruptReason.isEmpty()) return interruptReason;
        if (code == SQLITE_AUTH && !refusal.isEmpty()) return refusal;
        return errorText(db);
    }

    const Protected* protectedColumn(const char* table, const char* column) const
    {
        if (!table || !column) return nullptr;
        const QString t = QString::fromUtf8(table), c = QString::fromUtf8(column);
        for (const Protected& p : protectedColumns)
            if (p.table.compare(t, Qt::CaseInsensitive) == 0 && p.column.compare(c, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    }

    // Client texts may do what the programs' SQL does and nothing that reaches past the data.
    // A row written by the database's own bookkeeping rather than the client's statement: the
    // connection's temporary tables (the client's work tables), the schema's own table (every
    // schema change has its own action, checked below) and the shadow tables of the server's
    // substring indexes, which the index module writes with statements of its own while a
    // trigger of the server's feeds it (SQLite's DEFENSIVE mode keeps them read-only to every
    // other statement).
    static bool bookkeeping(const char* table, const char* schema)
    {
        if (schema && std::strcmp(schema, "temp") == 0) return true;
        const QByteArray t = QByteArray(table ? table : "").toLower();
        if (t == "sqlite_master" || t == "sqlite_temp_master" || t == "sqlite_schema" || t == "sqlite_temp_schema")
            return true;
        if (!t.startsWith("qm_")) return false;
        for (const char* shadow : {"_data", "_idx", "_content", "_docsize", "_config"})
            if (t.endsWith(shadow)) return true;
        return false;
    }

    // The row's identity (rowid, or the INTEGER PRIMARY KEY that is its alias): the indexes the
    // server's triggers keep follow it, and a client text never moves it.
    bool rowIdentity(const char* table, const char* column) const
    {
        const QString c = QString::fromUtf8(column ? column : "");
        if (c.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) return true;
        const TableInfo* t = catalog.table(QString::fromUtf8(table ? table : ""));
        const ColumnInfo* info = t ? t->column(c) : nullptr;
        return info && info->rowIdAlias;
    }

    int authorize(int action, const char* a, const char* b, const char* schema, const char* inner)
    {
        if (!untrusted) return SQLITE_OK;
        auto deny = [&](const QString& what) {
            refusal = QString("SQL error: %1 is not allowed in a client's SQL").arg(what);
            return SQLITE_DENY;
        };
        // The refusals of the books' guards and of schema changes, in the words the clerk reads.
        auto refuse = [&](const QString& text) {
            refusal = text;
            return SQLITE_DENY;
        };
        const QString first = QString::fromUtf8(a ? a : ""), second = QString::fromUtf8(b ? b : "");
        // The server's own triggers (a client may create none) keep figures that client texts
        // may not write themselves, such as the balances a deleted money record moves back.
        const bool serverTrigger = inner && QByteArray(inner).startsWith("qm_");
        // What the operator may write is asked of the text itself; a trigger of the account set
        // (a client can create none) writes what its own rules say.
        using Write = Database::ClientWriter::Write;
        auto operatorRefusal = [&](Write w, const QString& column) {
            if (inner || !writer.refusal) return QString();
            return writer.refusal(w, first, column);
        };
        if ((action == SQLITE_INSERT || action == SQLITE_DELETE || action == SQLITE_UPDATE) && bookkeeping(a, schema))
            return SQLITE_OK;
        switch (action) {
        case SQLITE_INSERT:
            if (const Guard* g = guardOf(a); g && !g->mayInsert && !serverTrigger)
                return refuse(QStringLiteral("%1 的记录由服务器记账，不能用 SQL 添加！").arg(g->table));
            if (const QString r = operatorRefusal(Write::Insert, QString()); !r.isEmpty()) return refuse(r);
            return SQLITE_OK;
        case SQLITE_DELETE:
            if (const Guard* g = guardOf(a); g && !g->mayDelete && !serverTrigger)
                return refuse(QStringLiteral("%1 的记录由服务器记账，不能用 SQL 删除！").arg(g->table));
            if (const QString r = operatorRefusal(Write::Delete, QString()); !r.isEmpty()) return refuse(r);
            return SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
        case SQLITE_RECURSIVE:
        case SQLITE_REINDEX:
        case SQLITE_ANALYZE:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_VIEW:
            return SQLITE_OK;
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_CREATE_TEMP_INDEX:
            if (shadows(a)) return refuse(QStringLiteral("临时表 %1 与账套中的名称相同，不能建立！").arg(first));
            return SQLITE_OK;
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_VIEW:
            return refuse(QStringLiteral("不能用 SQL 在账套中建立表或视图 %1！").arg(first));
        case SQLITE_CREATE_INDEX:
            return refuse(QStringLiteral("不能用 SQL 给表 %1 建立索引！").arg(second));
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_VIEW:
            return refuse(QStringLiteral("不能用 SQL 删除账套中的表或视图 %1！").arg(first));
        case SQLITE_DROP_INDEX:
            return refuse(QStringLiteral("不能用 SQL 删除表 %1 的索引！").arg(second));
        case SQLITE_ALTER_TABLE:
            return refuse(QStringLiteral("不能用 SQL 修改表 %1 的结构！").arg(second));
        case SQLITE_READ: {
            if (const Protected* p = protectedColumn(a, b))
                return inner && p->trigger == QString::fromUtf8(inner) ? SQLITE_OK : SQLITE_IGNORE;
            const QByteArray table(a ? a : "");
            if (table.startsWith("pragma_") || table == "sqlite_dbpage" || table == "dbstat" || table == "sqlite_stmt")
                return deny(QString("reading %1").arg(QString::fromUtf8(table)));
            return SQLITE_OK;
        }
        case SQLITE_UPDATE:
            if (protectedColumn(a, b)) return refuse(QStringLiteral("%1.%2 不能用 SQL 修改！").arg(first, second));
            if (serverTrigger) return SQLITE_OK;
            if (const Guard* g = guardOf(a); g && g->owns(second.toLower()))
                return refuse(QStringLiteral("%1.%2 由服务器记账，不能用 SQL 修改！").arg(g->table, second));
            if (!inner && rowIdentity(a, b))
                return refuse(QStringLiteral("%1 的行标识 %2 不能用 SQL 修改！").arg(first, second));
            if (const QString r = operatorRefusal(Write::Update, second); !r.isEmpty()) return refuse(r);
            return SQLITE_OK;
        case SQLITE_FUNCTION: {
            const QByteArray name = QByteArray(b ? b : "").toLower();
            if (name == "fts3_tokenizer" || name == "load_extension" || name == "readfile" || name == "writefile"
                || name == "edit" || name == "fts5" || name.startsWith("sqlite_"))
                return deny(QString("the function %1").arg(QString::fromUtf8(name)));
            return SQLITE_OK;
        }
        case SQLITE_PRAGMA:
            // The substring indexes (FTS5) ask it of their own statements to know whether their
            // cached structure is still current; it only reads a counter.
            if (first.compare(QLatin1String("data_version"), Qt::CaseInsensitive) == 0 && !b) return SQLITE_OK;
            return deny(QString("PRAGMA %1").arg(QString::fromUtf8(a ? a : "")));
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return deny("ATTACH/DETACH");
        case SQLITE_CREATE_VTABLE:
        case SQLITE_DROP_VTABLE:
            return deny("a virtual table");
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_TEMP_TRIGGER:
            return deny("a trigger");
        default:
            return deny(QString("this statement (%1)").arg(action));
        }
    }

    ~Impl()
    {
        statements.clear();
        sqlite3_finalize(versionStmt);
        if (db) sqlite3_close_v2(db);
    }

    void refreshCatalog()
    {
        // The catalog is the server's own reading of the schema, never a client's statement.
        const bool wasUntrusted = std::exchange(untrusted, false);
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{untrusted, wasUntrusted};
        int v = -1;
        if (versionStmt && sqlite3_step(versionStmt) == SQLITE_ROW) v = sqlite3_column_int(versionStmt, 0);
        if (versionStmt) sqlite3_reset(versionStmt);
        if (v != schemaVersion || v < 0) {
            catalog = Catalog::load(db);
            schemaVersion = v;
        }
    }

    sqlite3_stmt* prepare(const QString& text, QString* error)
    {
        // A client's statement went through the authorizer: it is cached apart from the
        // server's own statement of the same text, which did not.
        const QString sql = text;
        const QString key = !untrusted ? text
            : writer.key.isEmpty()     ? QStringLiteral("\x01") + text
                                       : QStringLiteral("\x01") + writer.key + QStringLiteral("\x01") + text;
        refusal.clear();
        if (sqlite3_stmt* kept = statements.find(key)) {
            sqlite3_reset(kept);
            sqlite3_clear_bindings(kept);
            return kept;
        }
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail)
            != SQLITE_OK) {
            *error = err();
            sqlite3_finalize(st);
            return nullptr;
        }
        if (!st) {
            *error = "SQL error: the text holds no statement";
            return nullptr;
        }
        while (tail && *tail && (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';'))
            ++tail;
        if (tail && *tail) {
            sqlite3_finalize(st);
            *error = "SQL error: one statement expected";
            return nullptr;
        }
        statements.insert(key, st);
        return st;
    }

    // A query text's translation, with the literals taken out of it (translateQuery); the same
    // text asked again (whether it reads, then its rows) is not translated again.
    std::shared_ptr<const Translation> translateText(const QString& text, QStringList* literals, QString* error)
    {
        if (lastQuery.translation && lastQuery.fingerprint == catalog.fingerprint() && lastQuery.text == text) {
            *literals = lastQuery.literals;
            return lastQuery.translation;
        }
        const TranslationStopCheck stop(interruptCheck);
        if (!holdTranslationForTest(text, interruptCheck, error)) return nullptr;
        auto t = translateQuery(text, catalog, literals, error);
        if (t) lastQuery = {text, catalog.fingerprint(), t, *literals};
        return t;
    }
    // Any other text's translation. Both stop as the statements do, when the interrupt check
    // answers.
    std::shared_ptr<const Translation> translated(const QString& text, QString* error)
    {
        const TranslationStopCheck stop(interruptCheck);
        return translateCached(text, catalog, error);
    }

    // A batch's translation (or one statement's of it): the one pretranslate() made, if any.
    std::shared_ptr<const Translation> translateWhole(const QString& text, QString* error)
    {
        Pretranslated& kept = pretranslated();
        if (kept.fingerprint == catalog.fingerprint())
            if (std::shared_ptr<const Translation> t = kept.byText.take(text)) return t;
        const TranslationStopCheck stop(interruptCheck);
        if (!holdTranslationForTest(text, interruptCheck, error)) return nullptr;
        return translateCached(text, catalog, error);
    }

    bool bindNamed(sqlite3_stmt* st, const Params& params, QString* error)
    {
        const int n = sqlite3_bind_parameter_count(st);
        if (n == 0) return true;
        QHash<QString, Value> lower;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) lower.insert(it.key().toLower(), it.value());
        for (int i = 1; i <= n; ++i) {
            const char* name = sqlite3_bind_parameter_name(st, i);
            const QString key = name ? QString::fromUtf8(name + 1).toLower() : QString();
            auto it = lower.constFind(key);
            if (it == lower.constEnd()) {
                *error = QString("SQL error: no value for parameter %1")
                             .arg(name ? QString::fromUtf8(name) : QString::number(i));
                return false;
            }
            if (!finiteValue(*it, error)) return false;
            if (bindValue(st, i, *it) != SQLITE_OK) {
                *error = err();
                return false;
            }
        }
        return true;
    }

    bool bindPositional(sqlite3_stmt* st, const QList<Value>& params, QString* error)
    {
        const int n = sqlite3_bind_parameter_count(st);
        if (n != params.size()) {
            *error = QString("SQL error: %1 parameters expected, %2 given").arg(n).arg(params.size());
            return false;
        }
        for (int i = 1; i <= n; ++i) {
            if (!finiteValue(params[i - 1], error)) return false;
            if (bindValue(st, i, params[i - 1]) != SQLITE_OK) {
                *error = err();
                return false;
            }
        }
        return true;
    }

    // Steps the statement to its end; rows go into the packet when wanted. Columns whose type
    // is known from the statement are converted as they are read; only expression columns
    // without a hint wait for all their values before they get a type. `onFirstRow`: the
    // caller has stepped once already and the statement stands on its first row.
    bool run(sqlite3_stmt* st, Result& r, bool collect, const std::vector<std::optional<FieldDef>>* hints,
             bool onFirstRow = false, const ReplyGrowth* growth = nullptr)
    {
        // A statement kept from before a schema change is compiled again inside its first step,
        // so "select *" may have more columns then than now: the count is read after stepping.
        if (faultAt > 0 && !sqlite3_stmt_readonly(st) && ++writesSeen >= faultAt) {
            if (!faultOnward) faultAt = 0;
            noteWriteFault();
            r = Result::failure(kFailedWriteText);
            return false;
        }
        int cols = sqlite3_column_count(st);
        collect = collect && cols > 0;
        std::vector<std::vector<Value>> rows;
        std::vector<bool> fromValues;   // per column: typed once all its values are in
        bool described = false;
        qint64 held = 0, asked = kReplyStep;
        int rc;
        while ((rc = onFirstRow ? SQLITE_ROW : sqlite3_step(st)) == SQLITE_ROW) {
            onFirstRow = false;
            if (!collect) continue;
            if (!described) {
                cols = sqlite3_column_count(st);
                fromValues = describe(st, cols, r.packet, hints);
                described = true;
            }
            if (growth && *growth) {
                // The row's values with their texts in UTF-16 and the allocator's share, asked for
                // twice: the packet they are encoded into is held beside them for a moment. Read
                // before the cells, which may convert a column's value.
                held += 48 + qint64(cols) * qint64(sizeof(Value));
                for (int i = 0; i < cols; ++i) {
                    const int kind = sqlite3_column_type(st, i);
                    if (kind == SQLITE_TEXT || kind == SQLITE_BLOB)
                        held += 2 * qint64(sqlite3_column_bytes(st, i)) + 32;
                }
                if (2 * held > asked) {
                    asked = (2 * held / kReplyStep + 1) * kReplyStep;
                    if (const QString why = (*growth)(asked); !why.isEmpty()) {
                        r = Result::failure(why);
                        sqlite3_reset(st);
                        return false;
                    }
                }
            }
            std::vector<Value>& row = rows.emplace_back();
            row.reserve(std::size_t(cols));
            for (int i = 0; i < cols; ++i)
                row.push_back(fromValues[std::size_t(i)] ? rawValue(st, i) : cellFor(st, i, r.packet.fields[i].type));
        }
        if (rc != SQLITE_DONE) {
            r = Result::failure(err());
            sqlite3_reset(st);
            return false;
        }
        if (collect) {
            if (!described) {
                cols = sqlite3_column_count(st);
                fromValues = describe(st, cols, r.packet, hints);
            }
            for (int i = 0; i < cols; ++i)
                if (fromValues[std::size_t(i)] && !typeFromValues(rows, i, r.packet.fields[i])) {
                    r = Result::failure("SQL error: Arithmetic overflow error converting expression to data type int.");
                    sqlite3_reset(st);
                    return false;
                }
            r.packet.rows = std::move(rows);
        }
        sqlite3_reset(st);
        return true;
    }

    // Field names and the types known without the values; tells which columns still need
    // their values to be typed.
    std::vector<bool> describe(sqlite3_stmt* st, int cols, PacketContent& p,
                               const std::vector<std::optional<FieldDef>>* hints)
    {
        static const std::vector<std::optional<FieldDef>> none;
        const std::vector<std::optional<FieldDef>>& given = hints ? *hints : none;
        Described* kept = statements.described(st);
        const int reprepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (kept && kept->reprepared == reprepared && kept->fields.size() == cols && kept->hints == given) {
            p.fields = kept->fields;
            return kept->fromValues;
        }
        std::vector<bool> fromValues = describeAfresh(st, cols, p, hints);
        if (kept) *kept = {reprepared, given, p.fields, fromValues};
        return fromValues;
    }

    std::vector<bool> describeAfresh(sqlite3_stmt* st, int cols, PacketContent& p,
                                     const std::vector<std::optional<FieldDef>>* hints)
    {
        p.fields.clear();
        QSet<QString> names;
        std::vector<bool> fromValues(std::size_t(cols), false);
        for (int i = 0; i < cols; ++i) {
            FieldDef f;
            const char* decl = sqlite3_column_decltype(st, i);
            if (decl) {
                f = fieldFor(describeDeclaredType(QString::fromUtf8(decl)));
            } else if (hints && std::size_t(i) < hints->size() && (*hints)[std::size_t(i)]) {
                f.type = (*hints)[std::size_t(i)]->type;
                f.size = (*hints)[std::size_t(i)]->size;
            } else {
                fromValues[std::size_t(i)] = true;
            }
            QString name = QString::fromUtf8(sqlite3_column_name(st, i));
            if (!plainName(name)) name = QString("COLUMN%1").arg(i + 1);
            QString unique = name;
            for (int k = 1; names.contains(unique.toLower()); ++k) unique = QString("%1_%2").arg(name).arg(k);
            names.insert(unique.toLower());
            f.name = unique;
            p.fields.push_back(f);
        }
        return fromValues;
    }

    // An expression column is typed from its values, then its raw cells are converted. An
    // integer expression is an int, as SQL Server computes it: false when a value does not fit.
    bool typeFromValues(std::vector<std::vector<Value>>& rows, int i, FieldDef& f)
    {
        bool anyInt = false, anyFloat = false, anyText = false, anyBlob = false, pastInt = false;
        int width = 1;
        for (const auto& row : rows) {
            switch (row[std::size_t(i)].kind()) {
            case Value::Kind::Integer:
                anyInt = true;
                pastInt |= row[std::size_t(i)].toInt() > INT32_MAX || row[std::size_t(i)].toInt() < INT32_MIN;
                break;
            case Value::Kind::Float:
                anyFloat = true;
                break;
            case Value::Kind::Bytes:
                anyBlob = true;
                break;
            case Value::Kind::String:
                anyText = true;
                width = std::max(width, int(row[std::size_t(i)].toString().size()));
                break;
            default:
                break;
            }
        }
        if (anyBlob) f.type = FieldType::Blob;
        else if (anyText) {
            f.type = FieldType::String;
            f.size = width;
        } else if (anyFloat) f.type = FieldType::Float;
        else if (anyInt) f.type = FieldType::Integer;
        else {
            f.type = FieldType::String;
            f.size = 1;
        }
        if (f.type == FieldType::Integer && pastInt) return false;
        for (auto& row : rows) row[std::size_t(i)] = typed(row[std::size_t(i)], f.type);
        return true;
    }

    bool execRaw(const char* sql, QString* error)
    {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(db) & 0xff;
            if (error)
                *error = code == SQLITE_BUSY || code == SQLITE_LOCKED ? busyText()
                    : code == SQLITE_FULL                             ? diskFullText()
                    : code == SQLITE_INTERRUPT && !interruptReason.isEmpty()
                    ? interruptReason
                    : QString("SQL error: %1").arg(QString::fromUtf8(msg ? msg : sqlite3_errmsg(db)));
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
};

namespace {
// The callbacks below run inside SQLite's frames: what they raise ends their statement with
// an error there, never unwinds through SQLite.
int authorizerCallback(void* p, int action, const char* a, const char* b, const char* schema,
                       const char* inner) noexcept
{
    auto* d = static_cast<Database::Impl*>(p);
    try {
        return d->authorize(action, a, b, schema, inner);
    } catch (...) {
        try {
            d->refusal = QStringLiteral("SQL error: the statement could not be checked");
        } catch (...) {}
        return SQLITE_DENY;
    }
}

int progressCallback(void* p) noexcept
{
    auto* d = static_cast<Database::Impl*>(p);
    try {
        if (!d->interruptCheck) return 0;
        QString why = d->interruptCheck();
        if (why.isEmpty()) return 0;
        d->interruptReason = std::move(why);
    } catch (...) {
        // stopping is always safe; the reason may then be SQLite's own
    }
    return 1;
}

void scopeIdentityFunction(sqlite3_context* c, int, sqlite3_value**) noexcept
{
    auto* d = static_cast<Database::Impl*>(sqlite3_user_data(c));
    if (!d->insertedInBatch) return sqlite3_result_null(c);
    sqlite3_result_int64(c, sqlite3_last_insert_rowid(d->db));
}

void updateHook(void* p, int op, const char*, const char*, sqlite3_int64) noexcept
{
    if (op == SQLITE_INSERT) static_cast<Database::Impl*>(p)->insertedInBatch = true;
}

void clientTextFunction(sqlite3_context* c, int, sqlite3_value**) noexcept
{
    sqlite3_result_int(c, static_cast<Database::Impl*>(sqlite3_user_data(c))->untrusted ? 1 : 0);
}

void clientOperatorFunction(sqlite3_context* c, int, sqlite3_value**)
{
    const QByteArray name = static_cast<Database::Impl*>(sqlite3_user_data(c))->writer.operatorName.toUtf8();
    if (name.isEmpty()) return sqlite3_result_null(c);
    sqlite3_result_text(c, name.constData(), int(name.size()), SQLITE_TRANSIENT);
}

// Bounds on what one statement may ask of the process; a client's pathological text fails
// here instead of taking the memory of every account set.
void setLimits(sqlite3* db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 64 * 1024 * 1024);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxTranslatedSql);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 500);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 16);
}
}   // namespace

QString busyText() { return QStringLiteral("数据库正忙，请稍后再试。"); }

QString diskFullText() { return QStringLiteral("服务器磁盘已满，本次操作没有保存。请清理服务器的磁盘空间后再试。"); }

void setHeapLimit(qint64 bytes)
{
    configureSqlite();
    sqlite3_hard_heap_limit64(bytes);
}

Database::Database() : d(std::make_unique<Impl>()) {}
Database::~Database() = default;

std::unique_ptr<Database> Database::open(const QString& path, QString* error)
{
    configureSqlite();
    std::unique_ptr<Database> db(new Database());
    const QByteArray p = path.toUtf8();
    // A "file:" URI asking to read only (openReadOnly) opens the file as it stands: no journal
    // mode is set and nothing is created.
    const bool uri = path.startsWith(QLatin1String("file:"));
    const bool readOnly = uri
        && (path.contains(QLatin1String("mode=ro")) || path.contains(QLatin1String("immutable=1")));
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (uri) flags |= SQLITE_OPEN_URI;
    // A Database (its statement cache, its catalog) is one thread's at a time already, so
    // SQLite's own per-call locking of the connection would only cost time on every cell.
    const int rc = sqlite3_open_v2(p.constData(), &db->d->db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    auto failed = [&](const QString& what) {
        if (error) *error = what;
        return nullptr;
    };
    if (rc != SQLITE_OK)
        return failed(
            QString("Cannot open the database %1: %2")
                .arg(path, db->d->db ? QString::fromUtf8(sqlite3_errmsg(db->d->db)) : QString("out of memory")));
    sqlite3_extended_result_codes(db->d->db, 1);
    sqlite3_busy_timeout(db->d->db, kBusyTimeoutMs);
    // fts3_tokenizer hands out addresses and, with two arguments, a way to run code; the
    // defensive flag keeps any statement from corrupting the file through the schema.
    sqlite3_db_config(db->d->db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db->d->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db->d->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    setLimits(db->d->db);
    sqlite3_set_authorizer(db->d->db, authorizerCallback, db->d.get());
    sqlite3_create_function_v2(db->d->db, "qm_client_text", 0, SQLITE_UTF8, db->d.get(), clientTextFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db->d->db, "qm_client_operator", 0, SQLITE_UTF8, db->d.get(), clientOperatorFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db->d->db, "qm_scope_identity", 0, SQLITE_UTF8, db->d.get(), scopeIdentityFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_update_hook(db->d->db, updateHook, db->d.get());
    QString e;
    // The WAL is cut back to kWalSizeLimit whenever a checkpoint has taken all of it in: a long
    // report beside steady writes lets it grow, and it must not stay that size.
    const QByteArray setup = readOnly ? QByteArray("PRAGMA foreign_keys=ON;")
                                      : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; "
                                        "PRAGMA journal_size_limit="
            + QByteArray::number(kWalSizeLimit) + ";";
    if (!db->d->execRaw(setup.constData(), &e)) return failed(QString("Cannot open the database %1: %2").arg(path, e));
    if (registerDialect(db->d->db) != SQLITE_OK)
        return failed(
            QString("Cannot register the SQL functions: %1").arg(QString::fromUtf8(sqlite3_errmsg(db->d->db))));
    sqlite3_prepare_v3(db->d->db, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &db->d->versionStmt, nullptr);
    db->d->refreshCatalog();
    return db;
}

// The one SELECT of a query text, translated, prepared and bound; nullptr with *error.
static sqlite3_stmt* prepareQuery(Database::Impl& d, const QString& text, const Params& params,
                                  std::shared_ptr<const Translation>* t, QString* error)
{
    d.insertedInBatch = false;
    d.refreshCatalog();
    // Texts that differ only in the values they look for (a barcode, a code) share one
    // translation and one prepared statement, the values bound.
    QStringList literals;
    *t = d.translateText(text, &literals, error);
    if (!*t) return nullptr;
    if ((*t)->statements.size() != 1 || (*t)->statements[0].kind != Translation::Kind::Query) {
        *error = "SQL error: a query must be one SELECT statement";
        return nullptr;
    }
    sqlite3_stmt* st = d.prepare((*t)->statements[0].sql, error);
    if (!st) return nullptr;
    if (literals.isEmpty() || !params.isEmpty()) {
        Params all = params;
        for (qsizetype i = 0; i < literals.size(); ++i)
            all.insert(literalParameterName(int(i + 1)), Value(literals[i]));
        return d.bindNamed(st, all, error) ? st : nullptr;
    }
    // Only the literals: each bound where the statement names it (a bound a rewrite did not
    // use is not named).
    for (qsizetype i = 0; i < literals.size(); ++i) {
        const QByteArray name = ':' + literalParameterName(int(i + 1)).toLatin1();
        const int at = sqlite3_bind_parameter_index(st, name.constData());
        if (at == 0) continue;
        const QByteArray value = literals[i].toUtf8();
        if (sqlite3_bind_text(st, at, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            *error = d.err();
            return nullptr;
        }
    }
    return st;
}

Result Database::query(const QString& text, const Params& params)
{
    std::shared_ptr<const Translation> t;
    QString error;
    sqlite3_stmt* st = prepareQuery(*d, text, params, &t, &error);
    if (!st) return Result::failure(error);
    Result r;
    d->run(st, r, true, &t->columnHints);
    return r;
}

Result Database::queryPacket(const QString& text, qint64 maxBytes, QByteArray* packet, const ReplyGrowth& growth)
{
    std::shared_ptr<const Translation> t;
    QString error;
    sqlite3_stmt* st = prepareQuery(*d, text, {}, &t, &error);
    if (!st) return Result::failure(error);
    int cols = 0;
    Result r;
    std::unique_ptr<PacketBuilder> builder;
    std::vector<Value> row;
    std::vector<detail::WireCell> wire;
    bool streaming = true;
    qint64 asked = kReplyStep;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!builder) {
            // read after the first step, which re-prepares a statement the schema has outrun
            cols = sqlite3_column_count(st);
            row.resize(std::size_t(cols));
            wire.resize(std::size_t(cols));
            const std::vector<bool> fromValues = d->describe(st, cols, r.packet, &t->columnHints);
            // A column typed only by its values needs them all first: the ordinary path.
            streaming = std::find(fromValues.begin(), fromValues.end(), true) == fromValues.end();
            if (!streaming) break;
            builder = std::make_unique<PacketBuilder>(r.packet.fields);
        }
        // Numbers and texts go from SQLite into the packet as they are, without a Value or a
        // string between; what needs a conversion goes through cellFor.
        using K = detail::WireCell::Kind;
        for (int i = 0; i < cols; ++i) {
            const FieldType type = r.packet.fields[i].type;
            detail::WireCell& c = wire[std::size_t(i)];
            const int kind = sqlite3_column_type(st, i);
            if (kind == SQLITE_NULL) {
                c.kind = K::Null;
                continue;
            }
            switch (type) {
            case FieldType::Integer:
            case FieldType::SmallInt:
            case FieldType::AutoInc:
                if (kind == SQLITE_INTEGER) {
                    c.kind = K::Int;
                    c.number = sqlite3_column_int64(st, i);
                    continue;
                }
                break;
            case FieldType::Float:
                if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) {
                    c.kind = K::Float;
                    c.real = kind == SQLITE_FLOAT ? sqlite3_column_double(st, i) : double(sqlite3_column_int64(st, i));
                    continue;
                }
                break;
            case FieldType::Currency:
                if (kind == SQLITE_FLOAT) {
                    c.kind = K::Money;
                    c.number = moneyCell(sqlite3_column_double(st, i), st, i).raw();
                    continue;
                }
                break;
            case FieldType::String:
            case FieldType::Memo:
                if (kind == SQLITE_TEXT) {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    const int n = sqlite3_column_bytes(st, i);
                    if (p && PacketBuilder::isValidUtf8(p, n)) {
                        c.kind = K::Text;
                        c.offset = reinterpret_cast<qsizetype>(p);
                        c.size = n;
                        continue;
                    }
                }
                break;
            default:
                break;
            }
            c.kind = K::Value;
            row[std::size_t(i)] = cellFor(st, i, type);
        }
        builder->addRow(wire.data(), nullptr, row.data());
        if (builder->size() > maxBytes) {
            sqlite3_reset(st);
            return Result::failure(QStringLiteral("查询结果过大（超过 %1 字节），请缩小查询范围。").arg(maxBytes));
        }
        if (growth && builder->size() > asked) {
            asked = (builder->size() / kReplyStep + 1) * kReplyStep;
            if (const QString why = growth(asked); !why.isEmpty()) {
                sqlite3_reset(st);
                return Result::failure(why);
            }
        }
    }
    if (!streaming) {
        // Read on from the row already stepped: a grouped or sorted statement did all its work
        // in that first step, and running it again would do it twice.
        Result all;
        d->run(st, all, true, &t->columnHints, true, &growth);
        if (!all.ok) return all;
        *packet = PacketCodec::encode(all.packet);
        if (packet->size() > maxBytes) {
            const qsizetype size = packet->size();
            *packet = QByteArray();
            return Result::failure(
                QStringLiteral("查询结果过大（%1 字节，上限 %2 字节），请缩小查询范围。").arg(size).arg(maxBytes));
        }
        return all;
    }
    if (rc != SQLITE_DONE) {
        Result failed = Result::failure(d->err());
        sqlite3_reset(st);
        return failed;
    }
    if (!builder) {
        cols = sqlite3_column_count(st);
        d->describe(st, cols, r.packet, &t->columnHints);
        for (int i = 0; i < cols; ++i)
            if (!sqlite3_column_decltype(st, i)
                && !(std::size_t(i) < t->columnHints.size() && t->columnHints[std::size_t(i)]))
                r.packet.fields[i] = FieldDef{r.packet.fields[i].name, FieldType::String, 1};
        builder = std::make_unique<PacketBuilder>(r.packet.fields);
    }
    sqlite3_reset(st);
    *packet = builder->finish();
    return r;
}

// The statements of a batch that changes the schema, each translated when its turn comes.
static QStringList batchParts(const Translation& t)
{
    QStringList sources;
    for (const auto& s : t.statements)
        if (sources.isEmpty() || s.source != sources.back()) sources << s.source;
    return sources;
}

bool Database::pretranslate(const QString& text, QString* error)
{
    d->refreshCatalog();
    Pretranslated& kept = pretranslated();
    kept = {d->catalog.fingerprint(), {}};
    // Asked whether it reads first (GetSearchData), the text has been translated on this
    // connection already, whole when it writes.
    const Impl::LastQuery& last = d->lastQuery;
    std::shared_ptr<const Translation> t = last.translation && last.fingerprint == kept.fingerprint && last.text == text
            && last.literals.isEmpty()
        ? last.translation
        : d->translateWhole(text, error);
    if (!t) return false;
    kept.byText.insert(text, t);
    // The statements after a schema change are translated ahead against the schema as it stands;
    // one that cannot be yet is left to its turn, where the change before it may have made it one.
    if (t->changesSchema())
        for (const QString& part : batchParts(*t)) {
            QString partError;
            if (auto p = translateCached(part, d->catalog, &partError)) kept.byText.insert(part, p);
        }
    return true;
}

Result Database::exec(const QString& text, const Params& params, const ReplyGrowth& growth)
{
    return execBatch(text, params, &growth, true);
}

Result Database::execWithoutRows(const QString& text) { return execBatch(text, {}, nullptr, false); }

Result Database::execBatch(const QString& text, const Params& params, const ReplyGrowth* growth, bool keepRows)
{
    d->insertedInBatch = false;
    d->refreshCatalog();
    QString error;
    auto t = d->translateWhole(text, &error);
    if (!t) return Result::failure(error);
    Transaction tx = transaction();
    if (!tx.ok()) return Result::failure(tx.error());
    Result r;
    auto runAll = [&](const Translation& tr, bool lastPart) {
        for (std::size_t i = 0; i < tr.statements.size(); ++i) {
            const Translation::Statement& s = tr.statements[i];
            sqlite3_stmt* st = d->prepare(s.sql, &error);
            if (!st || !d->bindNamed(st, params, &error)) {
                r = Result::failure(error);
                return false;
            }
            const bool collect = keepRows && lastPart && i + 1 == tr.statements.size()
                && s.kind == Translation::Kind::Query;
            Result step;
            if (!d->run(st, step, collect, &tr.columnHints, false, growth)) {
                r = step;
                return false;
            }
            if (s.kind != Translation::Kind::Query) r.rowsAffected += sqlite3_changes64(d->db);
            if (collect) r.packet = std::move(step.packet);
            if (s.kind == Translation::Kind::Schema) d->refreshCatalog();
        }
        return true;
    };
    if (!t->changesSchema()) {
        if (!runAll(*t, true)) return r;
    } else {
        // Statements after a schema change may name the new columns: each statement is
        // translated against the schema as it stands when its turn comes.
        const QStringList sources = batchParts(*t);
        for (qsizetype i = 0; i < sources.size(); ++i) {
            auto part = d->translateWhole(sources[i], &error);
            if (!part) return Result::failure(error);
            if (!runAll(*part, i + 1 == sources.size())) return r;
        }
    }
    r.lastInsertId = sqlite3_last_insert_rowid(d->db);
    if (!tx.commit()) return Result::failure(tx.error());
    d->refreshCatalog();
    return r;
}

Result Database::queryNative(const QString& sql, const QList<Value>& params)
{
    QString error;
    sqlite3_stmt* st = d->prepare(sql, &error);
    if (!st || !d->bindPositional(st, params, &error)) return Result::failure(error);
    Result r;
    d->run(st, r, true, nullptr);
    return r;
}

Result Database::execNative(const QString& sql, const QList<Value>& params)
{
    QString error;
    sqlite3_stmt* st = d->prepare(sql, &error);
    if (!st || !d->bindPositional(st, params, &error)) return Result::failure(error);
    Result r;
    if (!d->run(st, r, sqlite3_column_count(st) > 0, nullptr)) return r;
    r.rowsAffected = sqlite3_changes64(d->db);
    r.lastInsertId = sqlite3_last_insert_rowid(d->db);
    return r;
}

Database::Transaction::Transaction(Database* db, bool write) : m_db(db)
{
    Impl& d = *db->d;
    if (sqlite3_get_autocommit(d.db)) {
        m_ok = d.execRaw(write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED", &m_error);
        const ArmedFault fault = m_ok && write ? takeWriteFault() : ArmedFault{};
        d.failCommit = fault.how == WriteFault::AtCommit;
        d.faultAt = d.failCommit ? 0 : fault.at;
        d.faultOnward = fault.how == WriteFault::FromThenOn;
        d.writesSeen = 0;
    } else {
        m_savepoint = QString("qm_sp%1").arg(++d.savepoints);
        m_ok = d.execRaw(("SAVEPOINT " + m_savepoint).toUtf8().constData(), &m_error);
    }
    m_done = !m_ok;
}

Database::Transaction::Transaction(Transaction&& o) noexcept
    : m_db(o.m_db), m_savepoint(std::move(o.m_savepoint)), m_error(std::move(o.m_error)), m_ok(o.m_ok), m_done(o.m_done)
{
    o.m_done = true;
}

Database::Transaction::~Transaction()
{
    if (!m_done) rollback();
}

bool Database::Transaction::commit()
{
    if (m_done) return false;
    Impl& d = *m_db->d;
    bool ok;
    if (m_savepoint.isEmpty()) {
        d.faultAt = 0;
        if (std::exchange(d.failCommit, false)) {
            noteWriteFault();
            m_error = kFailedWriteText;
            ok = false;
        } else {
            ok = d.execRaw("COMMIT", &m_error);
        }
        if (!ok) d.execRaw("ROLLBACK", nullptr);
    } else {
        ok = d.execRaw(("RELEASE " + m_savepoint).toUtf8().constData(), &m_error);
        if (!ok) d.execRaw(("ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint).toUtf8().constData(), nullptr);
        --d.savepoints;
    }
    m_done = true;
    return ok;
}

void Database::Transaction::rollback()
{
    if (m_done) return;
    Impl& d = *m_db->d;
    if (m_savepoint.isEmpty()) {
        d.faultAt = 0;
        d.failCommit = false;
        if (!sqlite3_get_autocommit(d.db)) d.execRaw("ROLLBACK", nullptr);
    } else {
        d.execRaw(("ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint).toUtf8().constData(), nullptr);
        --d.savepoints;
    }
    m_done = true;
    d.refreshCatalog();
}

Database::Transaction Database::transaction() { return Transaction(this, true); }
Database::Transaction Database::readTransaction() { return Transaction(this, false); }

Database::ClientScope::ClientScope(Database& db) : m_db(db), m_previous(std::exchange(db.d->untrusted, true)) {}
Database::ClientScope::~ClientScope() { m_db.d->untrusted = m_previous; }

bool Database::protectColumn(const QString& table, const QString& column, QString* error)
{
    if (!plainName(table) || !plainName(column)) {
        if (error) *error = QString("SQL error: %1.%2 is not a plain column name").arg(table, column);
        return false;
    }
    Impl::Protected p{table, column, QString("qm_protect_%1_%2").arg(table, column)};
    // Inserts name their columns only in the text: a trigger sees the value instead.
    const QString sql =
        QString("CREATE TEMP TRIGGER IF NOT EXISTS \"%1\" BEFORE INSERT ON main.\"%2\""
                " WHEN qm_client_text() AND NEW.\"%3\" IS NOT NULL"
                " BEGIN SELECT RAISE(ABORT, 'SQL error: writing %2.%3 is not allowed in a client''s SQL'); END")
            .arg(p.trigger, table, column);
    const bool wasUntrusted = std::exchange(d->untrusted, false);
    const bool ok = d->execRaw(sql.toUtf8().constData(), error);
    d->untrusted = wasUntrusted;
    if (ok) d->protectedColumns.push_back(std::move(p));
    return ok;
}

bool Database::guardTable(const TableGuard& guard, QString* error)
{
    Impl::Guard g{guard.table, guard.mayInsert, guard.mayDelete, guard.onlyNamedWritable, {}};
    for (const QString& c : guard.columns) g.columns << c.trimmed().toLower();
    // An insert names its columns only in the text: a trigger sees the values instead, and a
    // column the guard names keeps its default (a table whose every other column is guarded,
    // such as a log, is added to freely and only never rewritten).
    if (guard.mayInsert && !guard.onlyNamedWritable) {
        if (!plainName(guard.table)) {
            if (error) *error = QString("SQL error: %1 is not a plain table name").arg(guard.table);
            return false;
        }
        const Result info = queryNative(QStringLiteral("select name, dflt_value from pragma_table_info(?1)"),
                                        {guard.table});
        if (!info.ok) {
            if (error) *error = info.error;
            return false;
        }
        QStringList changed, names;
        for (const auto& row : info.packet.rows) {
            const QString column = row[0].toString();
            if (!g.owns(column.toLower()) || !plainName(column)) continue;
            changed << QStringLiteral("NEW.\"%1\" IS NOT (%2)")
                           .arg(column, row[1].isNull() ? QStringLiteral("NULL") : row[1].toString());
            names << guard.table + QLatin1Char('.') + column;
        }
        if (!changed.isEmpty()) {
            const QString sql =
                QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"qm_guard_insert_%1\" BEFORE INSERT ON main.\"%1\""
                               " WHEN qm_client_text() AND (%2)"
                               " BEGIN SELECT RAISE(ABORT, '%3 由服务器记账，不能用 SQL 填写！'); END")
                    .arg(guard.table, changed.join(QStringLiteral(" OR ")), names.join(QStringLiteral("、")));
            const bool wasUntrusted = std::exchange(d->untrusted, false);
            const bool ok = d->execRaw(sql.toUtf8().constData(), error);
            d->untrusted = wasUntrusted;
            if (!ok) return false;
        }
    }
    d->guards.insert(guard.table.toLower(), std::move(g));
    return true;
}

void Database::setClientWriter(ClientWriter writer) { d->writer = std::move(writer); }

void Database::clearClientWriter() { d->writer = {}; }

void Database::setQueryOnly(bool on) { d->execRaw(on ? "PRAGMA query_only=1" : "PRAGMA query_only=0", nullptr); }

void Database::setInterruptCheck(std::function<QString()> check)
{
    d->interruptReason.clear();
    d->interruptCheck = std::move(check);
    if (d->interruptCheck) sqlite3_progress_handler(d->db, 2000, progressCallback, d.get());
    else sqlite3_progress_handler(d->db, 0, nullptr, nullptr);
}

bool Database::inTransaction() const { return !sqlite3_get_autocommit(d->db); }

bool Database::settle()
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(d->db, nullptr); st; st = sqlite3_next_stmt(d->db, st))
        if (sqlite3_stmt_busy(st)) sqlite3_reset(st);
    if (!sqlite3_get_autocommit(d->db)) d->execRaw("ROLLBACK", nullptr);
    d->savepoints = 0;
    d->faultAt = 0;
    d->failCommit = false;
    d->interruptReason.clear();
    for (sqlite3_stmt* st = sqlite3_next_stmt(d->db, nullptr); st; st = sqlite3_next_stmt(d->db, st))
        if (sqlite3_stmt_busy(st)) return false;
    return sqlite3_get_autocommit(d->db) != 0;
}

bool Database::readsOnly(const QString& text)
{
    d->refreshCatalog();
    QString error;
    QStringList literals;
    auto t = d->translateText(text, &literals, &error);
    if (!t || t->statements.empty()) return false;
    for (const auto& s : t->statements)
        if (s.kind != Translation::Kind::Query) return false;
    return true;
}

QString Database::translate(const QString& text, QString* error)
{
    d->refreshCatalog();
    auto t = d->translated(text, error);
    if (!t) return QString();
    QStringList parts;
    for (const auto& s : t->statements) parts << s.sql;
    return parts.join(";\n");
}

QString Database::columnType(const QString& table, const QString& column)
{
    d->refreshCatalog();
    const TableInfo* t = d->catalog.table(table);
    const ColumnInfo* c = t ? t->column(column) : nullptr;
    return c ? sqlServerTypeName(*c) : QString();
}

bool Database::hasTable(const QString& table)
{
    d->refreshCatalog();
    return d->catalog.table(table) != nullptr;
}

sqlite3* Database::handle() { return d->db; }

std::unique_ptr<Database> openReadOnly(const QString& path, QString* error)
{
    // A folder nobody may write in holds no writer either: the file is read as it stands,
    // without the shared-memory file a reader beside a writer needs.
    const QFileInfo file(path);
    if (!file.exists()) {
        if (error) *error = QString("Cannot open the database %1: it does not exist").arg(path);
        return nullptr;
    }
    const bool folderWritable = QFileInfo(file.absolutePath()).isWritable();
    const bool walLeft = QFileInfo::exists(path + QStringLiteral("-wal"));
    QString uri = QString::fromUtf8(QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded());
    uri += !folderWritable && !walLeft ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro");
    return Database::open(uri, error);
}

void cutBackWal(Database& writer)
{
    sqlite3* db = writer.handle();
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return;
    if (QFileInfo(QString::fromUtf8(file) + QStringLiteral("-wal")).size() <= kWalSizeLimit) return;
    sqlite3_busy_timeout(db, 0);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

}   // namespace qm::sql
