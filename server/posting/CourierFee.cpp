/*
 * Replaces the courier details of one stored sales document and adjusts its cost to match. The
 * input is normalised and checked first, then the old cost and fee are read, and a single update
 * writes all four columns together. The caller must keep the read and the update in one
 * transaction, because the new cost is built on the figures just read.
 */
#include "server/posting/CourierFee.h"
#include "server/posting/InputRules.h"

namespace qm::posting {

bool changeCourierFee(sql::Database& db, const QString& number, const QString& courier, qm::Currency fee,
                      const QString& waybill, QString* error)
{
    // A courier of spaces alone counts as none. The fee passed in is then ignored, so even a
    // negative one is not refused.
    const bool none = courier.trimmed().isEmpty();
    const qm::Currency newFee = none ? qm::Currency() : fee;
    const QString newWaybill = none ? QStringLiteral("") : waybill;
    if (newFee < qm::Currency()) {
        *error = QStringLiteral("快递费用不能为负数！");
        return false;
    }
    if (!input::amount(newFee, QStringLiteral("快递费"), error)
        || !input::fits(db, QStringLiteral("PJ_CK"), QStringLiteral("Kdmc"), courier, QStringLiteral("快递公司"), error)
        || !input::fits(db, QStringLiteral("PJ_CK"), QStringLiteral("Kddh"), newWaybill, QStringLiteral("快递单号"),
                        error))
        return false;
    const sql::Result row = db.queryNative(QStringLiteral("select XS_CB, Kdje from PJ_CK where id = ?1"), {number});
    if (!row.ok) {
        *error = row.error;
        return false;
    }
    if (row.packet.rows.empty()) {
        *error = QStringLiteral("单据 %1 不存在！").arg(number);
        return false;
    }
    // The old fee comes out before the new one goes in: a cost of 120 holding a fee of 10 becomes
    // 125 with a fee of 15, and 110 when the courier is cleared.
    const qm::Currency cost = row.packet.rows[0][0].toCurrency(), oldFee = row.packet.rows[0][1].toCurrency();
    const sql::Result r = db.execNative(
        QStringLiteral("update PJ_CK set Kdmc = ?1, Kdje = ?2, XS_CB = ?3, Kddh = ?4 where id = ?5"),
        {none ? QStringLiteral("") : courier, newFee, cost - oldFee + newFee, newWaybill, number});
    if (!r.ok) *error = r.error;
    return r.ok;
}

}   // namespace qm::posting
