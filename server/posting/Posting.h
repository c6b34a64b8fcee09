#pragma once
// The posting engine: the one writer of Stock, StockChange, the partners' balances
// (C_Money, Provide_Money) and the accounts' balances (Settlement.dqje). Every function
// works inside the caller's transaction (the dispatcher's, one per call) and refuses with a
// clear text before it writes anything, so a refusal rolled back by the caller leaves the
// account set as it was. Rules in docs/POSTING.md.
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"
#include <QString>
#include <vector>

namespace qm::posting {

struct Operator {
    QString name;
    QString chainId;
    QString chainName;
    QString id;   // Users.id
};

// The Users row of a signed-in operator (name from CallContext::signIn()).
bool operatorNamed(sql::Database& db, const QString& name, Operator* op, QString* error);

// prefix + server date yyyymmdd + 4-digit day sequence, from a counter in the same
// transaction, skipping numbers already in PJ_CK, PJ_RK, StockChange, TempSheet.
bool nextNumber(sql::Database& db, const QString& prefix, QString* number, QString* error);
// `count` such numbers at once, in the order nextNumber would hand them out one after another.
bool nextNumbers(sql::Database& db, const QString& prefix, int count, QStringList* numbers, QString* error);

struct OpeningStockLine {
    QString goodsId;
    QString warehouse;
    double quantity = 0;
    qm::Currency cost;
    QString serial;
    QString remark;
};

// Colour and configuration of an opening line (ledger ys, pz), where the entry has them.
struct OpeningLook {
    QString colour;
    QString config;
};

// Opening stock (kind 1, "期初建帐") as one document numbered "QC…": ledger rows with lots
// (T_SL), Stock quantity and moving-average cost. Refuses (false + clear text, nothing
// written) unknown goods or warehouse, quantity <= 0, goods not kept in stock, a serial
// already in stock.
bool bookOpeningStock(sql::Database& db, const Operator& op, const std::vector<OpeningStockLine>& lines,
                      QString* number, QString* error);
// The same with the lines' colour and configuration (`looks` empty or one per line).
bool bookOpeningStock(sql::Database& db, const Operator& op, const std::vector<OpeningStockLine>& lines,
                      const std::vector<OpeningLook>& looks, QString* number, QString* error);

// The opening stock of one goods in one warehouse, entered again: the earlier opening rows
// there are taken out and the new lines booked (none: the goods start at 0 there). Refused
// once the goods moved in that warehouse in any other way.
// `looks` is empty or one per line.
bool replaceOpeningStock(sql::Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                         const std::vector<OpeningStockLine>& lines, const std::vector<OpeningLook>& looks,
                         QString* number, QString* error);

enum class PartnerSide { Customer, Supplier };

// A partner's opening debt (negative: prepaid) as a "期初建账" document (PJ_CK / PJ_RK row,
// Dj_zt 3, numbered "QK" / "QG"), then the partner's balance (C_Money / Provide_Money) set to
// the sum of its documents' outstanding amounts. Amount 0 books nothing (number left empty).
// The partner must exist.
bool bookOpeningDebt(sql::Database& db, const Operator& op, PartnerSide side, const QString& partnerId,
                     const QString& partnerName, qm::Currency amount, QString* number, QString* error);

// The opening debts of several partners, as bookOpeningDebt books each in turn (in the list's
// order, one number each, a partner's 0 booking nothing), the documents many a statement.
struct OpeningDebt {
    QString partnerId;
    QString partnerName;
    qm::Currency amount;
};
bool bookOpeningDebts(sql::Database& db, const Operator& op, PartnerSide side, const std::vector<OpeningDebt>& debts,
                      QString* error);

// The opening debt entered again in the partner's editor: while the balance still equals the
// stored opening amount and nothing was paid against the opening documents, they give way to
// one of `amount` (none for 0); refused otherwise. Same amount: nothing changes. The caller
// stores the new opening amount on the partner.
bool changeOpeningDebt(sql::Database& db, const Operator& op, PartnerSide side, const QString& partnerId,
                       const QString& partnerName, qm::Currency amount, QString* error);

// Sets the partner's balance to the sum of its documents' outstanding amounts.
bool settlePartnerBalance(sql::Database& db, PartnerSide side, const QString& partnerId, QString* error);
// That sum as it stands in the caller's transaction: what the partner owes (the shop, on the
// supplier side), below 0 what he has paid in advance.
bool partnerBalance(sql::Database& db, PartnerSide side, const QString& partnerId, qm::Currency* balance,
                    QString* error);

// A temporarily saved document (TempSheet, kinds 2 purchase receipt, 3 purchase return,
// 4 sale, 5 sales return, 41 a sale held at the counter): touches neither stock nor money.
inline constexpr int kHeldSaleKind = 41;
struct TempHead {
    int kind = 0;
    QString partnerId;
    QString partnerName;
    QString date;
    QString warehouse;
    QString employee;
    QString settlement;
    QString remark;
    QString source;     // DD_ID: the order, or the sale being returned
    QString replaces;   // old_id: the open temporary document saved again
    QString invoice;    // InvoiceNO: the front desk's telephone
};

// A document line as the forms send it.
struct DocumentLine {
    QString goodsId;
    QString unit;
    QString colour;
    QString serial;
    QString config;
    QString remark;
    double quantity = 0;
    qm::Currency price;
    double discount = 1;
    qint64 settlesRow = 0;   // bh: the lending row a return of lent goods or a lend-to-sale settles
    QString partType;        // Useful_Life: the front desk's part type of the line
};
using TempLine = DocumentLine;

// Numbered "ZC…", or under the number of the open document of the same kind it replaces.
bool saveTemporary(sql::Database& db, const Operator& op, const TempHead& head, const std::vector<TempLine>& lines,
                   QString* number, QString* error);

// The average cost of one goods item in one warehouse set by hand (调整均价): Stock.Part_CB and
// a CB_Change row of the cost before (y_cb), the new one (h_cb), the quantity (sl), the cost
// the operator saw (Seen_CB), the value it adds to the stock (Bd_je, so that the rows and the
// changes still sum to the stock's value) and the newest ledger row (Ledger_ID: an undo of an
// earlier document replays it after that row); a UseLog line. Refused: no stock row there, a
// negative cost.
bool changeAverageCost(sql::Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                       qm::Currency newCost, qm::Currency seenCost, QString* error);

// What must hold after every call: per goods and warehouse the open lots (T_SL of inbound
// rows) sum to Stock.Part_SL (to 0 while stock is below zero) and none is negative; a serial
// of a goods has at most one open row; every partner's balance equals the sum of its
// documents' outstanding amounts. One text per violation; empty when all hold.
std::vector<QString> invariantViolations(sql::Database& db);

}   // namespace qm::posting
