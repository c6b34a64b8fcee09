#include "server/posting/SaveKeys.h"
#include "server/posting/Ledger.h"

namespace qm::posting {

using sql::Database;
using sql::Result;

SaveKeyStore documentKeys()
{
    return {QStringLiteral("DocSaveKey"), QStringLiteral("Save_Key"), QStringLiteral("Method")};
}

SaveKeyStore counterKeys() { return {QStringLiteral("PosSaleKey"), QStringLiteral("POS_Key"), QString()}; }

bool earlierSave(Database& db, const SaveKeyStore& store, const QString& key, const QString& method,
                 const QString& digest, QString* number, QString* error)
{
    number->clear();
    if (key.isEmpty()) return true;
    if (key.size() > 50) return fail(error, QStringLiteral("单据保存标识太长！"));
    const QString methodColumn = store.methodColumn.isEmpty() ? QStringLiteral("''") : store.methodColumn;
    const Result r = db.queryNative(QStringLiteral("select Number, ifnull(Digest, ''), %1 from %2 where %3 = ?1")
                                        .arg(methodColumn, store.table, store.keyColumn),
                                    {key});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return true;
    const auto& row = r.packet.rows[0];
    const QString first = row[0].toString(), kept = row[1].toString();
    const bool sameMethod = store.methodColumn.isEmpty() || row[2].toString() == method;
    const QString refusal = QStringLiteral("该单据已经以单号 %1 保存过，内容不同，请重新保存").arg(first);
    if (!sameMethod) return fail(error, refusal);
    *number = first;
    return kept.isEmpty() || kept == digest || fail(error, refusal);
}

bool keepSaveKey(Database& db, const Operator& op, const QString& key, const QString& method, const QString& number,
                 const QString& digest, QString* error)
{
    return execute(db,
                   QStringLiteral("insert into DocSaveKey (Save_Key, Method, Number, Digest, U_Name, Date_Time) "
                                  "values (?1, ?2, ?3, ?4, ?5, ?6)"),
                   {key, method, number, digest, op.name, nowText()}, error);
}

QString repeatedSaveText(const QString& number) { return QStringLiteral("该单据已经保存过，单号：%1").arg(number); }

}   // namespace qm::posting
