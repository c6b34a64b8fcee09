#pragma once
// Server methods that book through the posting engine. Every posting, reversal, deletion,
// money, lending and stock method, and every temporary save, needs an operator signed in
// (czydl) on the calling connection to that account set; the rows it writes carry that
// operator, never the one a packet names.
#include "server/app/MethodDispatcher.h"
#include "server/posting/Documents.h"
#include "server/posting/PacketReader.h"
#include "server/posting/Posting.h"
#include <optional>
#include <vector>

namespace qm::server {

using PostingHandler = std::function<int(CallContext&, const posting::Operator&)>;

// The packet argument `name`; false with a text naming `what` when it is not a packet or is
// damaged.
bool readPacket(CallContext& c, std::string_view name, const QString& what, posting::PacketReader* out, QString* error);

// The first row of a native query; none when it has none (*error set when the query failed,
// left as it was otherwise).
std::optional<std::vector<qm::Value>> firstRow(sql::Database& db, const QString& text, const QList<qm::Value>& params,
                                               QString* error);

// The document header (lines, then header, of every posting form) and its line packet.
bool readDocumentHead(const posting::PacketReader& p, posting::DocumentKind kind, posting::DocumentHead* h,
                      QString* error);
bool readDocumentLines(const posting::PacketReader& p, const QString& what, std::vector<posting::DocumentLine>* lines,
                       QString* error);

// The sale of Save_PfXs (lines, then header; the number in djid), booked by postDocument with
// its head as the engine decides it (caption "商品销售", the courier fee in the cost, the credit
// limit). The front desk's Save_RiloXs books through it too.
int saveSale(CallContext& c, const posting::Operator& op);

// A sale held at the counter (PosHandlers.cpp): priced as the signed-in operator's counter sale
// could be (posting::heldSalePriced).
bool counterHoldPriced(CallContext& c, const posting::Operator& op, const posting::TempHead& head,
                       const std::vector<posting::TempLine>& lines, QString* error);

// A test stops a save here, after it wrote everything and before its commit.
void pauseForTests();
// A test stops a save here, after its commit and before the answer goes out.
void pauseAfterCommitForTests();

// Registers a handler behind the sign-in guard.
void registerPostingMethod(MethodDispatcher& d, std::string_view method, PostingHandler handler);

// Save_Temp_Dj, Spxx_Qcjz, and the guard on every other booking method (those that have no
// handler yet still refuse an unsigned connection first).
void registerPostingHandlers(MethodDispatcher& d);

// The sales orders (SalesHandlers.cpp) and the purchase orders (PurchaseOrderHandlers.cpp);
// called by registerPostingHandlers.
void registerSalesHandlers(MethodDispatcher& d);
void registerPurchaseOrderHandlers(MethodDispatcher& d);

// The purchase receipt and return (PurchaseHandlers.cpp); called by registerPostingHandlers.
void registerPurchaseHandlers(MethodDispatcher& d);

// Receipts and payments with their deletion (LedgerHandlers.cpp); called by registerPostingHandlers.
void registerLedgerHandlers(MethodDispatcher& d);
// Update_Khjh, Update_Khhh and Save_JzXs (LendingHandlers.cpp); called by registerPostingHandlers.
void registerLendingHandlers(MethodDispatcher& d);
// Update_GhsJb (PriceProtectionHandlers.cpp); called by registerPostingHandlers.
void registerPriceProtectionHandlers(MethodDispatcher& d);

}   // namespace qm::server
