// Save_cgjh and Save_cgth: lines, then header, booked through the engine's purchase steps;
// the number comes back in djid.
#include "server/app/PostingHandlers.h"
#include "server/posting/Purchase.h"

namespace qm::server {

namespace {

using posting::DocumentKind;
using posting::PacketReader;

// The receipt's form tells apart three answers: 0 posted, 1 the serials that cannot come in
// (the reply lists only them, comma-separated; the form puts its own words before them), and
// -1 every other refusal.
constexpr int kReceiptRefused = -1;
constexpr int kSerialsExist = 1;

using Booking = bool (*)(sql::Database&, const posting::Operator&, const posting::DocumentHead&,
                         const std::vector<posting::DocumentLine>&, posting::PostResult*, QString*);

PostingHandler purchase(DocumentKind kind, Booking book, int refusal)
{
    return [kind, book, refusal](CallContext& c, const posting::Operator& op) {
        PacketReader linesPacket(qm::PacketContent{}), headPacket(qm::PacketContent{});
        QString error;
        posting::DocumentHead head;
        std::vector<posting::DocumentLine> lines;
        if (!readPacket(c, "v1", QStringLiteral("单据明细"), &linesPacket, &error)
            || !readPacket(c, "v2", QStringLiteral("单据表头"), &headPacket, &error)
            || !readDocumentHead(headPacket, kind, &head, &error)
            || !readDocumentLines(linesPacket, QStringLiteral("单据明细"), &lines, &error))
            return c.refuse(error, refusal);
        posting::PostResult result;
        if (!book(*c.db, op, head, lines, &result, &error)) {
            if (kind == DocumentKind::Receipt && result.code == kSerialsExist)
                return c.refuse(result.serials.join(QLatin1Char(',')), kSerialsExist);
            return c.refuse(error, refusal);
        }
        pauseForTests();
        c.set("djid", rpc::Variant(qm::Value(result.number)));
        c.setReply(QString());
        return 0;
    };
}

}   // namespace

void registerPurchaseHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Save_cgjh", purchase(DocumentKind::Receipt, posting::postReceipt, kReceiptRefused));
    registerPostingMethod(d, "Save_cgth", purchase(DocumentKind::PurchaseReturn, posting::postPurchaseReturn, 1));
}

}   // namespace qm::server
