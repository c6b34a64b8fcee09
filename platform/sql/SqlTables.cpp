/*
 * Finds the tables a text reads without running its statements. tablesRead translates the text,
 * maps the root pages in the schema to their tables, then prepares the statements one by one and
 * passes each to addTablesOf, which lists the compiled program and looks up the b-trees it opens.
 * One refused statement makes the whole answer none.
 */
#include "platform/sql/SqlTables.h"
#include "platform/sql/SqlDatabase.h"
#include <QHash>
#include <sqlite3.h>

namespace qm::sql {

namespace {

// Frees the statement on each return path; finalizing a null pointer does nothing.
struct Finalize {
    sqlite3_stmt* st = nullptr;
    ~Finalize() { sqlite3_finalize(st); }
};

// Adds the tables one statement's program opens for reading; false when it opens anything else.
bool addTablesOf(sqlite3* db, const QByteArray& statement, const QHash<int, QString>& roots, QStringList* out)
{
    Finalize explain;
    const QByteArray text = "EXPLAIN " + statement;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &explain.st, nullptr) != SQLITE_OK || !explain.st)
        return false;
    for (;;) {
        const int rc = sqlite3_step(explain.st);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) return false;
        const QByteArray opcode(reinterpret_cast<const char*>(sqlite3_column_text(explain.st, 1)));
        if (opcode == "OpenRead" || opcode == "ReopenIdx") {
            // P3 holds the database number, 0 for main, and P2 the root page: an OpenRead with P2
            // 7, where page 7 is an index on orders, adds orders.
            if (sqlite3_column_int(explain.st, 4) != 0) return false;   // not the main database
            const auto it = roots.constFind(sqlite3_column_int(explain.st, 3));
            if (it == roots.constEnd()) return false;
            if (!out->contains(*it)) out->append(*it);
        } else if (opcode == "OpenWrite" || opcode == "VOpen" || opcode == "VFilter" || opcode == "ParseSchema") {
            return false;
        }
    }
}

}   // namespace

std::optional<QStringList> tablesRead(Database& db, const QString& sqlServerText, QString* error)
{
    QString translateError;
    const QString native = db.translate(sqlServerText, &translateError);
    if (!translateError.isEmpty()) {
        if (error) *error = translateError;
        return std::nullopt;
    }
    // Views and triggers have root page 0 and are left out; the tables behind a view show up in
    // the program itself.
    const Result schema = db.queryNative(
        QStringLiteral("select rootpage, lower(tbl_name) from sqlite_schema where rootpage > 0"));
    if (!schema.ok) {
        if (error) *error = schema.error;
        return std::nullopt;
    }
    QHash<int, QString> roots;
    for (const auto& row : schema.packet.rows) roots.insert(int(row[0].toInt()), row[1].toString());

    const QByteArray utf8 = native.toUtf8();
    const char* at = utf8.constData();
    const char* end = at + utf8.size();
    QStringList tables;
    while (at < end) {
        Finalize st;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db.handle(), at, int(end - at), &st.st, &tail) != SQLITE_OK) {
            if (error) *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
            return std::nullopt;
        }
        if (!tail || tail <= at) break;
        // A piece of only blanks or comments prepares to a null statement and is passed over.
        if (st.st) {
            // This refusal and the next leave *error as it was; a failed translation, schema query
            // or prepare sets it.
            if (!sqlite3_stmt_readonly(st.st)) return std::nullopt;
            if (!addTablesOf(db.handle(), QByteArray(at, int(tail - at)), roots, &tables)) return std::nullopt;
        }
        at = tail;
    }
    return tables;
}

}   // namespace qm::sql
