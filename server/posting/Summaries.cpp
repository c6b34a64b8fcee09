#include "server/posting/Summaries.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/HeadSummaries.h"
#include "server/schema/LedgerSummaries.h"

#include <QHash>
#include <cmath>

namespace qm::posting {

namespace {

using Row = std::vector<qm::Value>;

// The rows of a grouped statement by their key (the first `keys` columns).
bool byKey(sql::Database& db, const QString& sql, int keys, QHash<QString, Row>* out, std::vector<QString>* errors)
{
    const sql::Result r = db.queryNative(sql);
    if (!r.ok) {
        errors->push_back(r.error);
        return false;
    }
    for (const auto& row : r.packet.rows) {
        QStringList k;
        // Text keys compare without letter case, as the ledger's columns do.
        for (int i = 0; i < keys; ++i) k << row[std::size_t(i)].toString().toCaseFolded();
        out->insert(k.join(QStringLiteral(" | ")), row);
    }
    return true;
}

void compare(sql::Database& db, const schema::SummaryTable& s, std::vector<QString>* out)
{
    QHash<QString, Row> kept, ledger;
    const QString& t = s.table;
    const QStringList& keys = s.keys;
    const QStringList& figures = s.figures;
    if (!byKey(db, QStringLiteral("SELECT %1, %2 FROM %3").arg(keys.join(','), figures.join(','), t), int(keys.size()),
               &kept, out)
        || !byKey(db, s.fromLedger, int(keys.size()), &ledger, out))
        return;
    for (auto l = ledger.cbegin(); l != ledger.cend(); ++l)
        if (!kept.contains(l.key())) out->push_back(QStringLiteral("%1 [%2]: missing").arg(t, l.key()));
    for (auto k = kept.cbegin(); k != kept.cend(); ++k) {
        const auto l = ledger.constFind(k.key());
        if (l == ledger.cend()) {
            out->push_back(QStringLiteral("%1 [%2]: no ledger rows").arg(t, k.key()));
            continue;
        }
        for (int i = 0; i < figures.size(); ++i) {
            const std::size_t c = std::size_t(keys.size() + i);
            // The sums are kept row by row in another order than the ledger's: a float's last
            // digits may differ, far below a ten-thousandth.
            if (std::abs((*l)[c].toDouble() - k.value()[c].toDouble()) > 1e-6)
                out->push_back(QStringLiteral("%1 [%2]: %3 %4, ledger %5")
                                   .arg(t, k.key(), figures[i])
                                   .arg(k.value()[c].toDouble(), 0, 'f', 6)
                                   .arg((*l)[c].toDouble(), 0, 'f', 6));
        }
    }
}

}   // namespace

bool HeldSums::hold(QString* error)
{
    const sql::Result r = m_db.execNative(QStringLiteral("INSERT OR IGNORE INTO LedgerSumsHeld (auto_id) VALUES (0)"));
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    m_owner = r.rowsAffected > 0;
    return true;
}

bool HeldSums::release(QString* error)
{
    if (!m_owner) return true;
    m_owner = false;
    for (const QString& sql : schema::addHeldSums()) {
        const sql::Result r = m_db.execNative(sql);
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    return true;
}

HeldSums::~HeldSums()
{
    if (m_owner) release(nullptr);
}

std::vector<QString> summaryViolations(sql::Database& db)
{
    std::vector<QString> out;
    for (const schema::SummaryTable& t : schema::ledgerSummaries()) compare(db, t, &out);
    for (const schema::SummaryTable& t : schema::headSummaries()) compare(db, t, &out);
    return out;
}

}   // namespace qm::posting
