// Update_GhsJb: a supplier price-protection document, head packet first, then its lines (the
// reverse of the other document saves), booked through the engine's postPriceProtection. The
// number comes from the day counter, the date is the server's and the operator the one signed
// in; no number is answered. The head's Save_Key makes it a keyed booking like the others: sent
// again unchanged it books nothing.
#include "server/app/PostingHandlers.h"
#include "server/posting/PriceProtection.h"

namespace qm::server {

namespace {

using posting::PacketReader;

bool readMoney(const PacketReader& p, int row, const char* field, const QString& what, qm::Currency* out,
               QString* error)
{
    const std::optional<qm::Currency> v = p.money(row, QString::fromLatin1(field));
    if (!v) {
        *error = QStringLiteral("%1的 %2 不是有效的数字！").arg(what, QString::fromLatin1(field));
        return false;
    }
    *out = *v;
    return true;
}

bool readHead(const PacketReader& p, posting::PriceProtectionHead* h, QString* error)
{
    const QString what = QStringLiteral("价保单表头");
    if (!p.requireOneRow(what, error)
        || !p.require({"Ghs_id", "Ghs_Name", "yfje", "sfje", "fkzt", "fkfs", "bz", "ygmc"}, what, error)
        || !readMoney(p, 0, "yfje", what, &h->due, error) || !readMoney(p, 0, "sfje", what, &h->paid, error))
        return false;
    h->supplierId = p.text(0, "Ghs_id");
    h->supplierName = p.text(0, "Ghs_Name");
    h->kind = int(p.integer(0, "fkzt"));
    h->account = p.text(0, "fkfs");
    h->remark = p.text(0, "bz");
    h->employee = p.text(0, "ygmc");
    return true;
}

bool readLines(const PacketReader& p, std::vector<posting::PriceProtectionLine>* lines, QString* error)
{
    const QString what = QStringLiteral("价保单明细");
    if (p.rows() == 0) return true;
    if (!p.require({"spid", "ys", "dj", "dj1", "bz", "ch", "Auto_ID"}, what, error)) return false;
    for (int i = 0; i < p.rows(); ++i) {
        posting::PriceProtectionLine l;
        l.goodsId = p.text(i, "spid");
        l.colour = p.text(i, "ys");
        l.serial = p.text(i, "ch");
        l.remark = p.text(i, "bz");
        l.purchaseRow = p.integer(i, "Auto_ID");
        if (!readMoney(p, i, "dj", what, &l.price, error) || !readMoney(p, i, "dj1", what, &l.adjusted, error))
            return false;
        lines->push_back(l);
    }
    return true;
}

int updateGhsJb(CallContext& c, const posting::Operator& op)
{
    PacketReader headPacket(qm::PacketContent{}), linePacket(qm::PacketContent{});
    posting::PriceProtectionHead head;
    std::vector<posting::PriceProtectionLine> lines;
    QString error, number;
    if (!readPacket(c, "v1", QStringLiteral("价保单表头"), &headPacket, &error) || !readHead(headPacket, &head, &error)
        || !readPacket(c, "v2", QStringLiteral("价保单明细"), &linePacket, &error)
        || !readLines(linePacket, &lines, &error)
        || !posting::postPriceProtection(*c.db, op, head, lines, &number, &error))
        return c.refuse(error);
    pauseForTests();
    c.bookedNumber = number;
    c.setReply(QString());
    return 0;
}

}   // namespace

void registerPriceProtectionHandlers(MethodDispatcher& d) { registerPostingMethod(d, "Update_GhsJb", updateGhsJb); }

}   // namespace qm::server
