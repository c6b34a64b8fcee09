// Writes, for the counter's local file, the create statements of the tables the download
// copies, with the columns and types the server's own migrations give them. No keys, defaults or
// constraints: the download brings every value, as it does for a table it makes itself.
#include "pos/data/DownloadedTables.h"
#include "server/schema/Schema.h"
#include "platform/sql/SqlDatabase.h"
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "pos_server_tables: %s\n", why.toLocal8Bit().constData());
    return 1;
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pos_server_tables <file>\n");
        return 2;
    }
    QString error;
    std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(QStringLiteral(":memory:"), &error);
    if (!db || !qm::schema::migrate(*db, &error)) return fail(error);

    // Only plain names and type words reach the generated C++ text.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression typeWord(QStringLiteral("^[a-z]+(\\([0-9, ]+\\))?$"));
    QString out = QStringLiteral("// Made at build time by pos_server_tables from the server's migrations.\n");
    for (const qm::pos::DownloadedTable& t : qm::pos::kDownloadedTables) {
        const QString table = QLatin1String(t.name);
        const qm::sql::Result r = db->queryNative(QStringLiteral("select name from pragma_table_info(?1) order by cid"),
                                                  {qm::Value(table)});
        if (!r.ok) return fail(r.error);
        if (r.packet.rows.empty()) return fail(QStringLiteral("the server has no table ") + table);
        QStringList columns;
        for (const auto& row : r.packet.rows) {
            const QString name = row[0].toString();
            const QString type = db->columnType(table, name);
            if (!plain.match(name).hasMatch() || !typeWord.match(type).hasMatch())
                return fail(QStringLiteral("%1.%2 %3 is not a plain column").arg(table, name, type));
            columns << name + QLatin1Char(' ') + type;
        }
        out += QStringLiteral("{\"%1\", \"create table %1 (%2)\"},\n").arg(table, columns.join(QStringLiteral(", ")));
    }

    // Written only when it changed, so that the counter is not rebuilt for nothing.
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == out.toUtf8()) return 0;
    old.close();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0)
        return fail(file.errorString());
    return 0;
}
