/*
 * Walks a document's lines through the data set cursor to hold serial goods at one unit per line
 * and to find repeated numbers, fills a tick list, and asks the ledger about purchases by serial
 * number. Both walks move the caller's cursor and leave it past the last row.
 */
#include "core/docs/SerialNumbers.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QSet>

namespace qm {

void yzCDS_Ch(DataSet& cds)
{
    ControlsDisabled quiet(cds);
    cds.first();
    while (!cds.eof()) {
        if (!cds.value(QStringLiteral("ch")).toString().isEmpty()
            && cds.value(QStringLiteral("sl")).toDouble() != 1.0) {
            cds.edit();
            cds.setValue(QStringLiteral("sl"), 1);
            // Redone within the same edit, so the amount is posted together with the forced
            // quantity.
            docs::setLineAmount(cds);
            cds.post();
        }
        cds.next();
    }
}

QString PD_Chcf(DataSet& cds)
{
    QString repeated;
    QSet<QString> seen;
    ControlsDisabled quiet(cds);
    cds.first();
    while (!cds.eof()) {
        const QString ch = cds.value(QStringLiteral("ch")).toString();
        if (!ch.isEmpty()) {
            const QString key = ch.toCaseFolded();
            // Each repeat overwrites the one before: lines a, b, A, B give B, in that line's own
            // spelling.
            if (seen.contains(key)) repeated = ch;
            seen.insert(key);
        }
        cds.next();
    }
    return repeated;
}

void insertCH(DataSet& cds, const QString& ch, const QString& ys, const QString& pz, Currency dj)
{
    cds.append();
    cds.setValue(QStringLiteral("xz"), false);
    cds.setValue(QStringLiteral("ch"), ch);
    cds.setValue(QStringLiteral("dj"), dj.toDouble());
    cds.setValue(QStringLiteral("ys"), ys);
    cds.setValue(QStringLiteral("pz"), pz);
    cds.post();
}

SerialReceipts pd_CHjh(const QString& spid)
{
    DataSet rows;
    if (!Select_SQL(QStringLiteral("select ch from StockChange where p_id=") + sql::quote(spid)
                        + QStringLiteral(" and zt=2 and ch<>''"),
                    rows))
        return SerialReceipts::QueryFailed;
    // Only reached when the query ran, so no rows really means None.
    return rows.isEmpty() ? SerialReceipts::None : SerialReceipts::Found;
}

}   // namespace qm
