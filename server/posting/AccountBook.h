#pragma once
// The one writer of the money accounts: every row that moves an account (a document head of
// either side, a part of a counter sale paid into another account, an expense or income record, a deposit, withdrawal or transfer leg, a member's
// top-up) is booked here after it is written, and removed here; a settled repair order, which
// arrives as a client's statement, is booked by its table's triggers to the same rule. The rule
// it keeps, whatever the order rows are entered or back-dated in: each movement has Money_Seq
// from the engine's counter and dqje = its account's balance after it; Settlement.dqje =
// S_Money + Σ movements = the latest movement's dqje. Works inside the caller's transaction.
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::posting {

// The tables whose rows move an account, in the order of schema::movementTables().
enum class Movement {
    SaleSide,        // PJ_CK: ss in
    PurchaseSide,    // PJ_RK: sf out
    ExpenseIncome,   // Fy_Sr_jl: zt 0 je out, zt 1 je in
    AccountEntry,    // Xj_Yh_jl: je signed
    TopUp,           // M_Money: M_M_Money in
    RepairSettled,   // Wxjl: Wxjl_Qj_je in while settled; its triggers book it (schema::createSettlementTriggers)
    SalePart,        // PJ_CK_Fk: je in, a counter sale's part paid into another account than its head's
};

class AccountBook {
public:
    explicit AccountBook(sql::Database& db) : m_db(db) {}

    // Books the row `rowid` just written to the table of `kind`: when it names an existing
    // account, that account's balance moves by the row's amount (also 0), and the row gets the
    // next Money_Seq and dqje = the balance after it (*after, when asked). A row naming no
    // account moves nothing (*after 0).
    bool book(Movement kind, qint64 rowid, qm::Currency* after, QString* error);

    // Removes the row: its amount goes back out of the account and out of the dqje of that
    // account's later movements (the table's delete trigger does it, so that a client's own
    // delete of a record keeps the rule too).
    bool remove(Movement kind, qint64 rowid, QString* error);

    // Sets the payment columns (FK_*) of the sales-side head `number` from the money through its
    // account (ss): the column of the account's payment kind takes it, the others 0, so that the
    // takings of every report hold a back-office document's money as they hold a counter sale's.
    bool fillPaymentColumns(const QString& number, QString* error);

private:
    bool nextSeq(qint64* seq, QString* error);
    sql::Database& m_db;
};

}   // namespace qm::posting
