/*
 * Builds a price-protection document as two packets, head and lines, and hands them to
 * Update_GhsJb. The lines are merged first, because the head takes its line count and due amount
 * from them. Building and sending are separate steps, so a caller can alter a packet in between or
 * send the same one twice.
 */
#include "backoffice/reports/tests/PriceProtectionSupport.h"
#include "backoffice/reports/PriceProtection.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::reports::test {

namespace pp = priceprotection;

qint64 purchaseRow(const QString& serial)
{
    // Descending Auto_ID puts the newest purchase row (Zt = 2) first; a serial without one gives
    // 0.
    DataSet d;
    EXPECT_TRUE(
        Select_SQL(QStringLiteral("select Auto_ID from StockChange where Zt = 2 and ch = %1 order by Auto_ID desc")
                       .arg(sql::quote(serial)),
                   d));
    return d.isEmpty() ? 0 : d.value(QStringLiteral("Auto_ID")).toInt();
}

void buildGhsJb(GhsJbPackets& p, const Partner& s, const QList<JbLine>& lines, double paid, bool cash,
                const QString& account, const QString& saveKey)
{
    pp::createLines(p.lines);
    for (const JbLine& l : lines)
        pp::mergeUnit(p.lines,
                      {l.goods, l.goods, QString(), l.serial, Currency::fromDouble(l.price),
                       Currency::fromDouble(l.adjusted), QString(), l.row ? l.row : purchaseRow(l.serial)});
    pp::Entry e;
    e.supplierId = s.id;
    e.supplierName = s.name;
    e.employee = QStringLiteral("张伟");
    e.cash = cash;
    e.account = account;
    e.lines = p.lines.recordCount();
    // Summed from the merged lines: 100 to 80 and 100 to 90 give 20 + 10 = 30.
    e.due = pp::totalDifference(p.lines);
    e.paid = Currency::fromDouble(paid);
    pp::buildHead(p.head, e, QStringLiteral("价保"), pub().U_Name, saveKey);
}

int sendGhsJb(const GhsJbPackets& p)
{
    PublicState& s = pub();
    // Both packets go as Variants; the server's reply text lands in Result_Str.
    const rpc::Variant head = rpc::Variant::packet(p.head.data()), lines = rpc::Variant::packet(p.lines.data());
    return s._Server->Update_GhsJb(s.Client_Database, s.Result_Str, head, lines);
}

int saveGhsJb(const Partner& s, const QList<JbLine>& lines, double paid, bool cash, const QString& account)
{
    GhsJbPackets p;
    buildGhsJb(p, s, lines, paid, cash, account);
    return sendGhsJb(p);
}

}   // namespace qm::reports::test
