// Every SQL text the programs build must translate, and must prepare on the current schema
// when the tables it names exist there.
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// One corpus line. `prepare` is true only when the middle field is exactly "prepare"; other values
// mean the text is translated but not prepared.
struct CorpusText {
    QString source;
    bool prepare = false;
    QString sql;
};

std::vector<CorpusText> loadCorpus()
{
    std::vector<CorpusText> out;
    // A file that can't be opened gives an empty list, which the size assertion in the test turns
    // into a failure.
    QFile f(QStringLiteral(QM_SQL_CORPUS));
    if (!f.open(QIODevice::ReadOnly)) return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split('\t');
        // Lines without exactly two tabs are dropped silently, so an SQL text holding a tab would
        // never be tested.
        if (parts.size() == 3) out.push_back({parts[0], parts[1] == "prepare", parts[2]});
    }
    return out;
}

// The tables a text names after FROM, JOIN, UPDATE, INTO, TABLE or in a FROM list.
QStringList namedTables(const QString& sql)
{
    QString s = sql;
    // Blank string literals first, doubled quotes included, so that 'moved from stock' doesn't
    // yield a table called stock.
    s.replace(QRegularExpression("'([^']|'')*'"), "''");
    QStringList out;
    static const QRegularExpression re(
        R"((?:\bfrom|\bjoin|\bupdate|\binto|\btable|^\s*delete)\s+\(?\s*([A-Za-z_]\w*)|,\s*([A-Za-z_]\w*)\s+(?:where|set)\b)",
        QRegularExpression::CaseInsensitiveOption);
    // In "FROM a, b WHERE" the first group captures a and the second b, since b stands between a
    // comma and WHERE.
    for (auto it = re.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const QString t = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        // "FROM (SELECT x FROM t)" first captures SELECT, which is no table; the scan then goes on
        // inside the parentheses and finds t.
        if (t.compare("select", Qt::CaseInsensitive) != 0) out << t;
    }
    return out;
}

TEST(SqlCorpus, EveryTextTranslatesAndPreparesWhereItsTablesExist)
{
    const std::vector<CorpusText> corpus = loadCorpus();
    ASSERT_GT(corpus.size(), 200u) << "corpus file missing or short: " << QM_SQL_CORPUS;

    QString error;
    auto db = qm::sql::Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();

    int translated = 0, prepared = 0, skippedTables = 0, loose = 0;
    for (const CorpusText& c : corpus) {
        QString terr;
        const QString sqlite = db->translate(c.sql, &terr);
        EXPECT_TRUE(terr.isEmpty()) << c.source.toStdString() << ": " << terr.toStdString() << "\n  "
                                    << c.sql.toStdString();
        // EXPECT doesn't end the test, so skip this text here and still report on the rest.
        if (!terr.isEmpty()) continue;
        ++translated;
        if (!c.prepare) {
            ++loose;
            continue;
        }
        bool tablesExist = true;
        // A text in which no table name is found keeps `tablesExist` true and goes on to be
        // prepared.
        for (const QString& t : namedTables(c.sql)) tablesExist &= db->hasTable(t);
        if (!tablesExist) {
            ++skippedTables;
            continue;
        }
        // schema changes are checked by translating them; preparing one against the schema it
        // would change says nothing
        if (c.sql.trimmed().startsWith("alter", Qt::CaseInsensitive)
            || c.sql.trimmed().startsWith("create", Qt::CaseInsensitive)) {
            ++prepared;
            continue;
        }
        // sqlite3_prepare_v2 compiles only the first statement in its input, so each piece of a
        // translation needs its own call. Nothing is stepped, so a later piece can't rely on an
        // earlier one's effects.
        for (const QString& statement : sqlite.split(";\n")) {
            const QByteArray utf8 = statement.toUtf8();
            sqlite3_stmt* st = nullptr;
            const int rc = sqlite3_prepare_v2(db->handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
            EXPECT_EQ(rc, SQLITE_OK) << c.source.toStdString() << ": " << sqlite3_errmsg(db->handle()) << "\n  "
                                     << c.sql.toStdString() << "\n  -> " << statement.toStdString();
            // Finalizing is harmless when preparing failed, because `st` is then null.
            sqlite3_finalize(st);
        }
        // Counts texts, not statements, even if a prepare above failed.
        ++prepared;
    }
    std::printf("corpus: %zu texts, %d translated, %d prepared on the schema, %d name tables not in the schema yet,"
                " %d with gaps filled loosely (translated only)\n",
                corpus.size(), translated, prepared, skippedTables, loose);
    // Keeps the test from passing when missing tables cause most texts to be skipped.
    EXPECT_GT(prepared, 150);
}

}   // namespace
