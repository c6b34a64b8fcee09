// Update_Khzw / Update_Ghszw (a receipt or payment: head packet, then the open documents of
// the partner) and Delete_Skd / Delete_Fkd, booked through the engine's payment steps.
#include "server/app/PostingHandlers.h"
#include "server/posting/Payments.h"

namespace qm::server {

namespace {

using posting::PacketReader;
using posting::PartnerSide;

// Fills *h from the packet's single row; side decides which partner columns are read and which
// caption the errors carry. On false *h may be partly filled, so the caller has to drop it, as
// paying does by refusing.
bool readHead(const PacketReader& p, PartnerSide side, posting::PaymentHead* h, QString* error)
{
    const QString what = side == PartnerSide::Customer ? QStringLiteral("收款单表头") : QStringLiteral("付款单表头");
    // Only the partner's two columns differ by side: a customer's receipt reads kh_id and kh_Name,
    // a supplier's payment Ghs_id and Ghs_Name. The other seven names are shared.
    const char* id = side == PartnerSide::Customer ? "kh_id" : "Ghs_id";
    const char* name = side == PartnerSide::Customer ? "kh_Name" : "Ghs_Name";
    // The row and column checks come first, since the reads below take row 0 and these names for
    // granted.
    if (!p.requireOneRow(what, error)
        || !p.require({id, name, "fkje", "yhje", "fkfs", "ygmc", "rq", "bz", "Yfk"}, what, error))
        return false;
    h->side = side;
    h->partnerId = p.text(0, QString::fromLatin1(id));
    h->partnerName = p.text(0, QString::fromLatin1(name));
    if (!p.money(0, QStringLiteral("fkje"), what, &h->amount, error)
        || !p.money(0, QStringLiteral("yhje"), what, &h->discount, error))
        return false;
    h->settlement = p.text(0, "fkfs");
    h->employee = p.text(0, "ygmc");
    h->date = p.text(0, "rq");
    h->remark = p.text(0, "bz");
    h->prepayment = p.value(0, "Yfk").toBool();
    return true;
}

bool readRows(const PacketReader& p, std::vector<posting::PaymentRow>* rows, QString* error)
{
    // A payment that names no documents is valid here, and it passes before the column check, so
    // an empty packet need not carry the columns.
    if (p.rows() == 0) return true;
    if (!p.require({"fk_zt", "id", "hkje", "yhje"}, QStringLiteral("单据明细"), error)) return false;
    const QString what = QStringLiteral("单据明细");
    for (int i = 0; i < p.rows(); ++i) {
        // A row is passed on whether fk_zt is set or not, with the flag kept beside its amounts.
        posting::PaymentRow r{p.value(i, "fk_zt").toBool(), p.text(i, "id"), {}, {}};
        if (!p.money(i, QStringLiteral("hkje"), what, &r.repaid, error)
            || !p.money(i, QStringLiteral("yhje"), what, &r.discount, error))
            return false;
        rows->push_back(r);
    }
    return true;
}

PostingHandler paying(PartnerSide side)
{
    return [side](CallContext& c, const posting::Operator& op) {
        PacketReader headPacket(qm::PacketContent{}), rowsPacket(qm::PacketContent{});
        posting::PaymentHead head;
        std::vector<posting::PaymentRow> rows;
        QString error, number;
        // The chain stops at the first failure: each packet is read before its contents are used,
        // postPayment runs only once head and rows are complete, and error holds the reason for
        // the refusal.
        if (!readPacket(c, "v1", QStringLiteral("单据表头"), &headPacket, &error)
            || !readHead(headPacket, side, &head, &error)
            || !readPacket(c, "v2", QStringLiteral("单据明细"), &rowsPacket, &error)
            || !readRows(rowsPacket, &rows, &error) || !posting::postPayment(*c.db, op, head, rows, &number, &error))
            return c.refuse(error);
        pauseForTests();
        c.setReply(QString());
        return 0;
    };
}

// The operator named in the call is not trusted: the log names the one signed in.
PostingHandler deleting(PartnerSide side)
{
    return [side](CallContext& c, const posting::Operator& op) {
        const QString number = c.text("id").trimmed();
        QString error;
        // Tested after trimming, so a number of blanks alone is refused too, before deletePayment
        // is called.
        if (number.isEmpty()) return c.refuse(QStringLiteral("请选择要删除的单据！"));
        if (!posting::deletePayment(*c.db, op, side, number, &error)) return c.refuse(error);
        c.setReply(QString());
        return 0;
    };
}

}   // namespace

void registerLedgerHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Update_Khzw", paying(PartnerSide::Customer));
    registerPostingMethod(d, "Update_Ghszw", paying(PartnerSide::Supplier));
    registerPostingMethod(d, "Delete_Skd", deleting(PartnerSide::Customer));
    registerPostingMethod(d, "Delete_Fkd", deleting(PartnerSide::Supplier));
}

}   // namespace qm::server
