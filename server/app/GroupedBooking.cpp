#include "server/app/GroupedBooking.h"
#include "core/catalogue/GroupedCalls.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include <algorithm>

namespace qm::server {

QString tooManyRows(qsizetype rows, int most, const QString& unit, const QString& noun)
{
    if (rows <= most) return {};
    return QStringLiteral("一次最多发送%1%2%3，本次有%4%2，请分批发送！").arg(most).arg(unit, noun).arg(rows);
}

namespace {

QString nothingKeptText() { return QStringLiteral("数据库写入失败，本次发送的数据都没有保存。"); }

// Why the rest of the call cannot go on, after a row: empty when it can. SQLite may roll the
// whole transaction back itself after a failed write (a full disk, an I/O error); a savepoint
// then protects nothing, and the rows still to come would be written outside any transaction.
QString wholeCallStop(CallContext& c, const QString& rowReason)
{
    if (!c.db->inTransaction()) return rowReason.isEmpty() ? nothingKeptText() : rowReason;
    if (c.stop)
        if (QString why = c.stop(); !why.isEmpty()) return why;
    if (rowReason == qm::sql::diskFullText()) return rowReason;
    return {};
}

// One row booked in a savepoint of its own.
RowOutcome bookRow(CallContext& c, const std::function<int()>& book)
{
    c.setReply(QString());
    qm::sql::Database::Transaction row = c.db->transaction();
    if (!row.ok()) return {1, row.error()};
    RowOutcome o;
    o.code = book();
    o.reply = c.text(catalogue::kGroupReason);
    if (o.code != 0) {
        row.rollback();
    } else if (!row.commit()) {
        o = {1, row.error()};
    }
    return o;
}

// Records the outcome of a row unless the whole call has to stop after it (false, the call
// refused).
bool keep(CallContext& c, int r, RowOutcome o, std::vector<RowOutcome>* out)
{
    if (const QString why = wholeCallStop(c, o.code != 0 ? o.reply : QString()); !why.isEmpty()) {
        c.refuse(why);
        return false;
    }
    // A refusal must never read as a booked row.
    if (o.code != 0 && o.reply.isEmpty()) o.reply = QStringLiteral("第%1行没有保存！").arg(r + 1);
    (*out)[std::size_t(r)] = std::move(o);
    return true;
}

// The run's records and follow-ups in one savepoint: 0 when all were booked, else the
// refusal (the reply text saying why), nothing of the run left.
int writeRun(CallContext& c, RunBooking& b, const std::vector<int>& run)
{
    c.setReply(QString());
    qm::sql::Database::Transaction t = c.db->transaction();
    if (!t.ok()) return c.refuse(t.error());
    int code = b.writeRecords(run);
    if (code == 0) code = b.finishRun(run);
    if (code != 0) {
        t.rollback();
        return code;
    }
    if (!t.commit()) return c.refuse(t.error());
    return 0;
}

}   // namespace

bool bookEachRow(CallContext& c, int rows, const std::function<int(int row)>& book, std::vector<RowOutcome>* out)
{
    out->assign(std::size_t(rows), RowOutcome{});
    for (int r = 0; r < rows; ++r)
        if (!keep(c, r, bookRow(c, [&] { return book(r); }), out)) return false;
    c.setReply(QString());
    return true;
}

bool bookInRuns(CallContext& c, int rows, RunBooking& b, std::vector<RowOutcome>* out)
{
    out->assign(std::size_t(rows), RowOutcome{});
    std::vector<int> run;
    const auto alone = [&](int r) { return keep(c, r, bookRow(c, [&] { return b.bookAlone(r); }), out); };
    const auto endRun = [&] {
        if (run.empty()) return true;
        if (writeRun(c, b, run) != 0) {
            const QString runWhy = c.text(catalogue::kGroupReason);
            if (const QString why = wholeCallStop(c, runWhy); !why.isEmpty()) {
                c.refuse(why);
                return false;
            }
            bool anyRefused = false;
            for (const int r : run) {
                if (!alone(r)) return false;
                anyRefused = anyRefused || (*out)[std::size_t(r)].code != 0;
            }
            // Every row of the run booked alone, so the run failed for no row's sake: a write
            // of the database failed, and that refuses the whole call as it refuses a single one.
            if (!anyRefused) {
                c.refuse(runWhy.isEmpty() ? nothingKeptText() : runWhy);
                return false;
            }
        } else if (const QString why = wholeCallStop(c, QString()); !why.isEmpty()) {
            c.refuse(why);
            return false;
        }
        run.clear();
        b.runEnded();
        return true;
    };
    for (int r = 0; r < rows; ++r) {
        if (!run.empty() && b.waitsForRun(r) && !endRun()) return false;
        c.setReply(QString());
        const int code = b.check(r);
        if (code != 0) {
            if (!keep(c, r, {code, c.text(catalogue::kGroupReason)}, out)) return false;
            continue;
        }
        if (b.joinsRun(r)) {
            run.push_back(r);
            if (int(run.size()) >= kRunRows && !endRun()) return false;
            continue;
        }
        if (!endRun() || !alone(r)) return false;
    }
    if (!endRun()) return false;
    c.setReply(QString());
    return true;
}

qm::sql::Result insertRecords(qm::sql::Database& db, const QString& table, const QStringList& columns,
                              const std::vector<const QList<qm::Value>*>& values)
{
    // Well within SQLite's smallest default bound of 32,766 parameters a statement.
    const std::size_t perStatement = std::size_t(std::clamp(30000 / std::max(1, int(columns.size())), 1, kRunRows));
    const QString head = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')));
    qm::sql::Result r;
    for (std::size_t from = 0; from < values.size(); from += perStatement) {
        const std::size_t to = std::min(values.size(), from + perStatement);
        QString sql = head;
        QList<qm::Value> params;
        params.reserve(qsizetype(to - from) * columns.size());
        for (std::size_t i = from; i < to; ++i) {
            sql += i == from ? QStringLiteral("(") : QStringLiteral(",(");
            // Plain "?", not "?NNN": SQLite looks a numbered parameter's name up in a list when it
            // compiles it, and a statement of thousands of them spent most of its time there.
            for (qsizetype k = 0; k < columns.size(); ++k) {
                params << values[i]->value(k);
                sql += k == 0 ? QStringLiteral("?") : QStringLiteral(",?");
            }
            sql += QLatin1Char(')');
        }
        r = db.execNative(sql, params);
        if (!r.ok) return r;
    }
    return r;
}

qm::PacketContent recordOutcomes(const QString& codeField, const QStringList& codes,
                                 const std::vector<RowOutcome>& outcomes)
{
    qm::PacketContent p;
    p.fields = {{codeField, qm::FieldType::String, 50},
                {QString::fromLatin1(catalogue::kGroupReason.data(), qsizetype(catalogue::kGroupReason.size())),
                 qm::FieldType::String, 500}};
    p.rows.reserve(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        p.rows.push_back({qm::Value(codes.value(qsizetype(i)).left(50)),
                          qm::Value(outcomes[i].code == 0 ? QString() : outcomes[i].reply.left(500))});
    return p;
}

}   // namespace qm::server
