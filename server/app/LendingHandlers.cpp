// Update_Khjh, Update_Khhh and Save_JzXs: the lending line packet, then the header, booked
// through the engine's lending steps; the number comes back in djid.
#include "server/app/PostingHandlers.h"
#include "server/posting/Lending.h"

namespace qm::server {

namespace {

using posting::DocumentKind;
using posting::PacketReader;

using Booking = bool (*)(sql::Database&, const posting::Operator&, const posting::DocumentHead&,
                         const std::vector<posting::DocumentLine>&, posting::PostResult*, QString*);

// Builds the handler the three lending calls share: kind goes to readDocumentHead with the header,
// while book is the engine step that posts the document, so each registration has to pair the two
// correctly.
PostingHandler lending(DocumentKind kind, Booking book)
{
    return [kind, book](CallContext& c, const posting::Operator& op) {
        PacketReader linesPacket(qm::PacketContent{}), headPacket(qm::PacketContent{});
        QString error;
        posting::DocumentHead head;
        std::vector<posting::DocumentLine> lines;
        // Lines arrive in v1 and the header in v2, the reverse of the payment calls. Both packets
        // are read before either is interpreted, and a failure in any of the four steps refuses
        // the call before book is reached.
        if (!readPacket(c, "v1", QStringLiteral("单据明细"), &linesPacket, &error)
            || !readPacket(c, "v2", QStringLiteral("单据表头"), &headPacket, &error)
            || !readDocumentHead(headPacket, kind, &head, &error)
            || !readDocumentLines(linesPacket, QStringLiteral("单据明细"), &lines, &error))
            return c.refuse(error);
        posting::PostResult result;
        if (!book(*c.db, op, head, lines, &result, &error)) return c.refuse(error);
        pauseForTests();
        // Reached only after book succeeded, so a refused call is given no number here.
        c.set("djid", rpc::Variant(qm::Value(result.number)));
        c.setReply(QString());
        return 0;
    };
}

}   // namespace

void registerLendingHandlers(MethodDispatcher& d)
{
    // The function passed must match the Booking signature, as all three engine steps do.
    registerPostingMethod(d, "Update_Khjh", lending(DocumentKind::LendOut, posting::postLending));
    registerPostingMethod(d, "Update_Khhh", lending(DocumentKind::LendReturn, posting::postLendingReturn));
    registerPostingMethod(d, "Save_JzXs", lending(DocumentKind::LendToSale, posting::postLendToSale));
}

}   // namespace qm::server
