#pragma once
// The embedded SQLite database of one account set, spoken to in the SQL Server dialect the
// programs write their texts in.
//
// Money: columns declared money/smallmoney/decimal/numeric are stored as REAL (their declared
// type carries the word REAL so SQLite keeps them REAL even for whole amounts, which keeps
// money/int a money division and not an integer one). Every value written to such a column is
// rounded half away from zero to four decimals, so what is stored is the double nearest to an
// exact ten-thousandth; packets turn it back into an exact Currency. sum() is replaced by an
// exact one: addends that are whole ten-thousandths are summed as 64-bit integers, so
// select sum(je) gives the exact ten-thousandth over any number of rows.
//
// Bit columns store 0 or 1: any non-zero value written is stored as 1, as SQL Server does.
// Text columns compare without regard to letter case and ignore trailing blanks (collation
// QM_CI). Dates are stored as text "yyyy-mm-dd hh:mm:ss" ("yyyy-mm-dd" when midnight).
// A division by zero is refused with SQL Server's message instead of giving NULL, and so is an
// ambiguous column name; a text added to a number that is not a number is refused as SQL Server
// refuses it. The collation follows a column into comparisons; the result of a function on a
// text (left(name,2)='ab') compares exactly, except that left(col,n) against a literal is turned
// into a range on col itself. ident_current() of a table that never had a row gives 0, so that
// "value + 1" is the id its first row gets.
#include "platform/dataset/PacketCodec.h"
#include "platform/dataset/Value.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;

namespace qm::sql {

struct Result {   // never throws across this API
    bool ok = true;
    QString error;              // names the problem when !ok
    qm::PacketContent packet;   // for queries: typed fields and rows
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;   // rowid of the last row inserted, 0 when none

    static Result failure(const QString& text)
    {
        Result r;
        r.ok = false;
        r.error = text;
        return r;
    }
};

// Values for ":name" parameters of a translated text, by name without the colon
// (case-insensitive).
using Params = QHash<QString, qm::Value>;

// Asked while the rows of a reply are encoded or held, each time they pass another
// kReplyStep bytes, with the bytes they may reach before the next ask: an empty answer lets
// them grow on, a text stops the statement with that text (the caller bounds what all the
// replies being built at once may take, say). A reply under one step is never asked.
using ReplyGrowth = std::function<QString(qint64 bytes)>;
inline constexpr qint64 kReplyStep = 1024 * 1024;

class Database {
public:
    // Opens (creating when missing) the file; ":memory:" gives a private in-memory database.
    // WAL journal, synchronous FULL, foreign keys on, busy timeout, the QM_CI collation and the
    // dialect's functions registered. nullptr and *error set when it cannot.
    static std::unique_ptr<Database> open(const QString& path, QString* error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A SELECT text in SQL Server syntax -> packet.
    Result query(const QString& sqlServerText, const Params& params = {});
    // The same query encoded as it is stepped, straight into *packet (PacketCodec's bytes), so
    // the rows are never held as cells: the packet is the only copy. Fails with the size
    // ("… 字节") once the packet would pass maxBytes. `growth` is asked as the packet grows
    // (or as the rows grow, for a result that must be held as values before it is typed).
    Result queryPacket(const QString& sqlServerText, qint64 maxBytes, QByteArray* packet,
                       const ReplyGrowth& growth = {});
    // One or more statements (separated by ";") in SQL Server syntax; all or nothing.
    // rowsAffected sums the statements' changes. A text that ends in a SELECT returns its packet,
    // `growth` asked as its rows are held.
    Result exec(const QString& sqlServerText, const Params& params = {}, const ReplyGrowth& growth = {});
    // The same for a caller that reads no rows: a select at the end runs, its rows are not kept.
    Result execWithoutRows(const QString& sqlServerText);
    // Translates a text ahead of its run, this connection's interrupt check asked meanwhile (a
    // write translated on a reader before it waits for the write turn): exec() of the same text
    // on this thread, on a connection of the same schema, then runs this translation instead of
    // making one. False with *error, the error exec() would give, when it cannot be translated.
    bool pretranslate(const QString& sqlServerText, QString* error);

    // For the server's own handlers: native SQLite SQL, bound parameters (?1.. or :name in order),
    // no translation. queryNative gives a packet typed like query().
    Result queryNative(const QString& sqliteSql, const QList<qm::Value>& params = {});
    Result execNative(const QString& sqliteSql, const QList<qm::Value>& params = {});

    // RAII transaction: BEGIN IMMEDIATE (BEGIN DEFERRED for a read transaction, whose snapshot is
    // taken at its first read), or a SAVEPOINT when one is already open. Rolls back on
    // destruction unless committed. Movable, not copyable.
    class Transaction {
    public:
        Transaction(Transaction&& other) noexcept;
        Transaction& operator=(Transaction&&) = delete;
        Transaction(const Transaction&) = delete;
        ~Transaction();
        bool ok() const { return m_ok; }   // false when the begin failed (see error())
        const QString& error() const { return m_error; }
        bool commit();   // false (and rolled back) when the commit fails
        void rollback();

    private:
        friend class Database;
        Transaction(Database* db, bool write);
        Database* m_db;
        QString m_savepoint;   // empty for the outermost transaction
        QString m_error;
        bool m_ok = false;
        bool m_done = false;
    };
    Transaction transaction();
    Transaction readTransaction();
    bool inTransaction() const;
    // Brings the connection back to rest after a call, whatever the call raised: every running
    // statement reset (a reader holds no snapshot), an open transaction rolled back. False when
    // a transaction or a statement is still open after that: the connection must be closed.
    bool settle();

    // While a ClientScope lives, statements run as the text of a client: the authorizer allows
    // what the programs' SQL uses (queries, writes, temporary work tables) and refuses pragmas,
    // attach, virtual tables, triggers, extension functions and changes to the account set's
    // schema; protected columns read as NULL and cannot be written, guarded tables are written
    // only as their guard allows. The server's own statements outside the scope are not
    // restricted.
    class ClientScope {
    public:
        explicit ClientScope(Database& db);
        ~ClientScope();
        ClientScope(const ClientScope&) = delete;
        ClientScope& operator=(const ClientScope&) = delete;

    private:
        Database& m_db;
        bool m_previous;
    };
    // A column client texts may neither read nor write (a password hash, say). The table must
    // exist; false with *error when the guard cannot be set up.
    bool protectColumn(const QString& table, const QString& column, QString* error);

    // What client texts may still write of a table whose figures the server books. Client texts
    // may never drop, alter or create a table, index or view of the account set (temporary ones
    // are theirs, under a name no table of the account set has); the server's own triggers
    // (named qm_…) still write what a guard keeps from the client.
    struct TableGuard {
        QString table;
        bool mayInsert = false;           // rows may be added
        bool mayDelete = false;           // rows may be deleted
        QStringList columns;              // the columns the guard names
        bool onlyNamedWritable = false;   // true: only the columns named may be written; false: they may not
    };
    // An insert into a table that may be added to keeps the named guarded columns at their
    // defaults (a trigger of this connection checks it). False with *error when the guard
    // cannot be set up.
    bool guardTable(const TableGuard& guard, QString* error);

    // Who the client texts of the current call write as: each insert, delete or updated column
    // of a text is asked of `refusal` when the statement is prepared (column empty for a row
    // added or deleted), and a non-empty answer refuses the statement with that text. `key`
    // stands for the answers (the operator's rights): a statement prepared under one key is
    // never reused under another. Triggers write without being asked. qm_client_operator()
    // reads the name in the server's triggers. Cleared by clearClientWriter().
    struct ClientWriter {
        enum class Write { Insert, Delete, Update };
        QString operatorName;
        QString key;
        std::function<QString(Write, const QString& table, const QString& column)> refusal;
    };
    void setClientWriter(ClientWriter writer);
    void clearClientWriter();

    // Refuses every write on this connection (a reader's connection).
    void setQueryOnly(bool on);

    // Asked every few thousand steps of a running statement: a non-empty answer stops the
    // statement, which then fails with that text (a time limit, a client that has gone).
    void setInterruptCheck(std::function<QString()> check);

    // Whether a SQL Server text only reads (every statement a query); false when it cannot be
    // translated, so that the caller's ordinary path reports the error.
    bool readsOnly(const QString& sqlServerText);

    // The SQL Server text as it runs on SQLite (for logs and tests); error set when it cannot.
    QString translate(const QString& sqlServerText, QString* error);
    // Declared type of a column as SQL Server would name it ("money", "varchar(20)", "bit", ...),
    // empty when the table or column does not exist. Case-insensitive names.
    QString columnType(const QString& table, const QString& column);
    bool hasTable(const QString& table);

    sqlite3* handle();

    struct Impl;   // public only for SQLite's callbacks

private:
    Database();
    Result execBatch(const QString& sqlServerText, const Params& params, const ReplyGrowth* growth, bool keepRows);
    std::unique_ptr<Impl> d;
};

// The SQL literal of a text: 'text' with single quotes doubled.
QString quote(const QString& text);

// The text a client is told when the database stays busy past the busy timeout.
QString busyText();

// For tests only: the next write transaction that begins in this process meets a failed write
// as a failing disk gives one ("SQL error: disk I/O error"), the failed statement writing
// nothing: its n-th write statement (from 1) fails (`Once`), or that one and every later write
// of the transaction (`FromThenOn`, a disk that stays broken), or every write runs and its
// COMMIT fails, the transaction rolled back (`AtCommit`, n unused). n = 0 disarms. A server a
// test starts is armed from outside instead: with QM_TEST_FAIL_WRITE naming a file, a write
// transaction that finds the file takes the fault from it ("n", "n+" from then on, "commit")
// and removes it, and the fault, once it strikes, creates "<file>.struck".
//
// Likewise, with QM_TEST_HOLD_TRANSLATION naming a file, the translation of a text that holds the
// file's words waits until the file holds other words or none (the connection's interrupt check
// still asked, which may stop it), and each translation held adds a line to "<file>.reached": a
// translation as slow as a test needs it.
enum class WriteFault { Once, FromThenOn, AtCommit };
void failWriteOfNextTransaction(int n, WriteFault how = WriteFault::Once);

// SQLite's heap limit for the whole process: an allocation past it fails its statement.
void setHeapLimit(qint64 bytes);

}   // namespace qm::sql
