/*
 * Books goods lent to customers and the two ways a loan ends, as thin wrappers around
 * bookDocument. Each entry point copies the caller's head and sets the document kind itself, so a
 * kind sent by the caller has no effect. The return and the conversion to a sale first pass
 * through checkLentRows, which only reads the ledger and compares each line with the lending row
 * it names. That check has to come before the booking, which it stops by returning false.
 */
#include "server/posting/Lending.h"
#include "server/posting/Ledger.h"

#include <QHash>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// Twelve significant digits hide the rounding noise of doubles in a refusal: 0.1 + 0.2 reads 0.3.
QString quantityText(double v) { return QString::number(v, 'g', 12); }

}   // namespace

bool postLending(Database& db, const Operator& op, const DocumentHead& head, const std::vector<DocumentLine>& lines,
                 PostResult* result, QString* error)
{
    DocumentHead h = head;
    h.kind = DocumentKind::LendOut;
    // A lending carries no money, so a payment method left in the head is dropped before booking.
    h.settlement.clear();
    std::vector<DocumentLine> out = lines;
    // A bh on a lending line would turn it into a sale of lent units.
    for (DocumentLine& l : out) l.settlesRow = 0;
    return bookDocument(db, op, h, out, result, error);
}

bool checkLentRows(Database& db, const DocumentHead& head, const std::vector<DocumentLine>& lines, QString* error)
{
    // Keyed by the lending row's auto_id, the quantity this document has asked of it so far;
    // nothing is written between lines, so T_SL alone would not show an earlier line's share.
    QHash<qint64, double> wanted;
    for (const DocumentLine& l : lines) {
        if (l.settlesRow <= 0) return fail(error, QStringLiteral("商品 %1 没有对应的借货记录！").arg(l.goodsId));
        const Result r = db.queryNative(
            QStringLiteral(
                "select id, Zt, ifnull(DW_ID, ''), P_ID, ifnull(ch, ''), T_SL from StockChange where auto_id = ?1"),
            {l.settlesRow});
        if (!r.ok) return fail(error, r.error);
        // The kind is tested as well as the existence, because sale rows also keep an open
        // quantity in T_SL and would pass the later tests.
        if (r.packet.rows.empty() || r.packet.rows[0][1].toInt() != 15)
            return fail(error, QStringLiteral("借货记录 %1 不存在！").arg(l.settlesRow));
        const auto& row = r.packet.rows[0];
        const QString number = row[0].toString();
        if (row[2].toString() != head.partnerId)
            return fail(error, QStringLiteral("借货单 %1 的商品 %2 不是该客户借的！").arg(number, row[3].toString()));
        if (row[3].toString() != l.goodsId)
            return fail(error,
                        QStringLiteral("借货单 %1 的记录 %2 是商品 %3，不是 %4！")
                            .arg(number, QString::number(l.settlesRow), row[3].toString(), l.goodsId));
        // Both sides use an empty text for no serial, so a line without one matches only a lending
        // row without one.
        if (row[4].toString() != l.serial)
            return fail(error,
                        QStringLiteral("借货单 %1 的商品 %2 序列号是 %3，不是 %4！")
                            .arg(number, l.goodsId, row[4].toString(), l.serial));
        const double open = row[5].toDouble();
        double& total = wanted[l.settlesRow];
        total += l.quantity;
        if (open <= kEpsilon)
            return fail(error, QStringLiteral("借货单 %1 的商品 %2 已经还清或转为销售！").arg(number, l.goodsId));
        // With T_SL 5 and two lines of 3 on the same row, the first brings the total to 3 and
        // passes, the second to 6 and is refused. The epsilon lets a full return through when
        // fractions do not add up exactly.
        if (total > open + kEpsilon)
            return fail(error,
                        QStringLiteral("借货单 %1 的商品 %2 未还数量为 %3，本单 %4！")
                            .arg(number, l.goodsId, quantityText(open), quantityText(total)));
    }
    return true;
}

bool postLendingReturn(Database& db, const Operator& op, const DocumentHead& head,
                       const std::vector<DocumentLine>& lines, PostResult* result, QString* error)
{
    DocumentHead h = head;
    h.kind = DocumentKind::LendReturn;
    h.settlement.clear();
    return checkLentRows(db, h, lines, error) && bookDocument(db, op, h, lines, result, error);
}

bool postLendToSale(Database& db, const Operator& op, const DocumentHead& head, const std::vector<DocumentLine>& lines,
                    PostResult* result, QString* error)
{
    // The settlement is kept here, unlike in the other two bookings, since this document is a sale
    // and takes money.
    DocumentHead h = head;
    h.kind = DocumentKind::LendToSale;
    return checkLentRows(db, h, lines, error) && bookDocument(db, op, h, lines, result, error);
}

}   // namespace qm::posting
