#pragma once
// Where the money of an account moves: one row per table whose rows name an account
// (Settlement.Settlement) with a signed amount. The account book of the posting engine, the
// triggers that keep the balances right when a movement is deleted and the numbering of
// movements that were there before are all derived from this one list.
//
// The rule they keep: every movement has Money_Seq (one counter over all the tables, in the
// order the movements were booked) and dqje = its account's balance after it; an account's
// Settlement.dqje = S_Money + the sum of its movements = the dqje of its latest movement.
#include "platform/sql/SqlDatabase.h"
#include <QString>
#include <span>

namespace qm::schema {

struct MovementTable {
    const char* table;
    const char* account;            // the column naming the account
    const char* amount;             // the signed amount into the account; %1 is the row ("", "OLD.")
    const char* entered;            // the entry time, the order of the movements numbered afresh
    const char* moving = nullptr;   // when set: only rows meeting it move the account; %1 is the row
};

std::span<const MovementTable> movementTables();

// The amount expression of a table for the row `row` ("" or "OLD.").
QString movementAmount(const MovementTable& t, const QString& row);

// The DocCounter row (Prefix, Day) that hands out Money_Seq.
inline constexpr const char* kMoneySeqPrefix = "MoneySeq";
inline constexpr const char* kMoneySeqDay = "-";

// (Re)creates one after-delete trigger per movement table: the deleted movement's amount goes
// back out of Settlement.dqje and out of the dqje of every later movement of that account. A row
// without Money_Seq (no account, or cleared before a bulk delete) fires nothing.
bool createMovementTriggers(sql::Database& db, QString* error);

// Numbers every movement naming an existing account by entry time, sets each dqje and every
// account's Settlement.dqje from S_Money, and the counter to the last number. Rows naming no
// account get no number.
bool renumberMovements(sql::Database& db, QString* error);

// A settled repair order (Wxjl in state 3) moves its payment account by its amount. The order
// gets there by a client's statement, so its booking follows the row the way the delete
// triggers do: entering state 3 books it (the next Money_Seq, dqje the balance after),
// leaving it removes it (the account and the balance-after of every later movement shift
// back), and a change of the amount or the account while settled is the removal and a new
// booking. A settlement with an amount other than 0 naming no account is refused. Made by
// createMovementTriggers with the delete triggers.
bool createSettlementTriggers(sql::Database& db, QString* error);

// Takes the numbers off every movement, so that deleting all of them (the initialisation) fires
// no shift per row; the caller sets the balances afterwards.
bool forgetMovementOrder(sql::Database& db, QString* error);

}   // namespace qm::schema
