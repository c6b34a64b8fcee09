#include "server/posting/Purchase.h"
#include "server/posting/Ledger.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// The ledger compares serials without regard to case or trailing blanks; so does the packet.
QString serialKey(const QString& serial)
{
    QString s = serial;
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s.toCaseFolded();
}

bool checkDiscounts(const std::vector<DocumentLine>& lines, QString* error)
{
    for (const DocumentLine& l : lines)
        if (!(l.discount > 0) || !std::isfinite(l.discount))
            return fail(error, QStringLiteral("商品 %1 的折扣率必须大于 0！").arg(l.goodsId));
    return true;
}

// Serials open anywhere in the ledger, then those typed twice, each named once in line order.
QStringList serialsRefused(Database& db, const std::vector<DocumentLine>& lines)
{
    QStringList out;
    QSet<QString> named, seen;
    for (const DocumentLine& l : lines) {
        if (l.serial.isEmpty()) continue;
        const QString key = serialKey(l.serial);
        const bool repeated = seen.contains(key);
        seen.insert(key);
        if (named.contains(key)) continue;
        if (repeated || serialOpenAnywhere(db, l.serial)) {
            out << l.serial;
            named.insert(key);
        }
    }
    return out;
}

bool setLatestPurchasePrices(Database& db, const std::vector<DocumentLine>& lines, QString* error)
{
    for (const DocumentLine& l : lines)
        if (!execute(db, QStringLiteral("update PartBasic set Lately_PurchasePrice = ?1 where P_ID = ?2"),
                     {l.price * l.discount, l.goodsId}, error))
            return false;
    return true;
}

// A temporary return made from a receipt names it in DD_ID; posted without TH_ID it keeps
// that link.
bool receiptOfTemporarySource(Database& db, DocumentHead* h, QString* error)
{
    if (!h->returnOf.isEmpty() || h->source.isEmpty()) return true;
    const Result r = db.queryNative(
        QStringLiteral("select p.id from TempSheet t join PJ_RK p on p.id = t.DD_ID and p.Dj_zt = 1 "
                       "where t.id = ?1 and t.zt = 3 limit 1"),
        {h->source});
    if (!r.ok) return fail(error, r.error);
    if (!r.packet.rows.empty()) h->returnOf = r.packet.rows[0][0].toString();
    return true;
}

bool checkReturnedReceipt(Database& db, const DocumentHead& h, QString* error)
{
    if (h.returnOf.isEmpty()) return true;
    const Result r = db.queryNative(
        QStringLiteral("select Provide_id, Dj_zt, ifnull(TH_Zt, 0) from PJ_RK where id = ?1"), {h.returnOf});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) {
        qint64 sales = 0;
        if (!countRows(db, QStringLiteral("select count(*) from PJ_CK where id = ?1"), {h.returnOf}, &sales, error))
            return false;
        return fail(error,
                    sales ? QStringLiteral("单据 %1 是销售单据，不是采购入库单！").arg(h.returnOf)
                          : QStringLiteral("采购入库单 %1 不存在！").arg(h.returnOf));
    }
    const auto& row = r.packet.rows[0];
    if (row[1].toInt() != 1) return fail(error, QStringLiteral("单据 %1 不是采购入库单！").arg(h.returnOf));
    if (row[0].toString() != h.partnerId)
        return fail(error, QStringLiteral("采购入库单 %1 不是供货商 %2 的单据！").arg(h.returnOf, h.partnerId));
    if (row[2].toInt() != 0)
        return fail(error, QStringLiteral("采购入库单 %1 已经做过退货，不能重复退货！").arg(h.returnOf));
    return true;
}

// Per goods no more than the receipt brought in; a serial only one that came with it.
bool checkLinesAgainstReceipt(Database& db, const DocumentHead& h, const std::vector<DocumentLine>& lines,
                              QString* error)
{
    if (h.returnOf.isEmpty()) return true;
    const Result r = db.queryNative(
        QStringLiteral("select P_ID, sum(Sl) from StockChange where id = ?1 and Zt = 2 group by P_ID"), {h.returnOf});
    if (!r.ok) return fail(error, r.error);
    QHash<QString, double> received;
    for (const auto& row : r.packet.rows) received.insert(row[0].toString(), row[1].toDouble());
    QHash<QString, double> returned;
    for (const DocumentLine& l : lines) {
        returned[l.goodsId] += l.quantity;
        if (returned[l.goodsId] > received.value(l.goodsId) + kEpsilon)
            return fail(error,
                        QStringLiteral("商品 %1 的退货数量 %2 超过采购入库单 %3 的入库数量 %4！")
                            .arg(l.goodsId, QString::number(returned[l.goodsId]), h.returnOf,
                                 QString::number(received.value(l.goodsId))));
        if (l.serial.isEmpty()) continue;
        qint64 n = 0;
        if (!countRows(
                db,
                QStringLiteral("select count(*) from StockChange where id = ?1 and Zt = 2 and P_ID = ?2 and ch = ?3"),
                {h.returnOf, l.goodsId, l.serial}, &n, error))
            return false;
        if (n == 0)
            return fail(error, QStringLiteral("序列号 %1 不是采购入库单 %2 入库的商品！").arg(l.serial, h.returnOf));
    }
    return true;
}

}   // namespace

bool postReceipt(Database& db, const Operator& op, const DocumentHead& head, const std::vector<DocumentLine>& lines,
                 PostResult* result, QString* error)
{
    DocumentHead h = head;
    h.kind = DocumentKind::Receipt;
    result->code = 0;
    // The factors, then nonsense in the figures told as such, then the due against the lines,
    // then every serial that cannot come in.
    auto serialsCanComeIn = [&](QString* e) {
        const QStringList refused = serialsRefused(db, lines);
        if (refused.isEmpty()) return true;
        result->code = 1;
        result->serials = refused;
        return fail(e, QStringLiteral("以下序列号已经存在：%1").arg(refused.join(QStringLiteral("，"))));
    };
    return checkDiscounts(lines, error) && bookDocument(db, op, h, lines, result, error, serialsCanComeIn)
        && setLatestPurchasePrices(db, lines, error);
}

bool postPurchaseReturn(Database& db, const Operator& op, const DocumentHead& head,
                        const std::vector<DocumentLine>& lines, PostResult* result, QString* error)
{
    DocumentHead h = head;
    h.kind = DocumentKind::PurchaseReturn;
    result->code = 0;
    if (h.prepaid != qm::Currency()) return fail(error, QStringLiteral("退货单不能扣除预付款！"));
    // The receipt it returns may come from its temporary source (h.returnOf set here, before
    // the booking reads it).
    auto returnable = [&](QString* e) {
        for (const qm::Currency v : {h.due, h.paid, h.discount})
            if (v < qm::Currency()) return fail(e, QStringLiteral("单据金额不能为负数！"));
        if (h.due - h.paid - h.discount < qm::Currency()) return fail(e, QStringLiteral("欠款金额不能为负数！"));
        return receiptOfTemporarySource(db, &h, e) && checkReturnedReceipt(db, h, e)
            && checkLinesAgainstReceipt(db, h, lines, e);
    };
    return checkDiscounts(lines, error) && bookDocument(db, op, h, lines, result, error, returnable);
}

}   // namespace qm::posting
