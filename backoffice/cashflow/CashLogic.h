#pragma once
// The cash and bank accounts without widgets: the account summary and the ledger of every
// movement, which ledger rows this window may change, and the packets of Update_Money_XjYh
// (deposit, withdrawal) and Update_Money_XjYh_zz (transfer).
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>

namespace qm::cashflow {

struct AccountFilter {
    QDate from, to;
    bool allAccounts = true;   // "所有"
    QString account;           // when not all: the text, an empty one included
    bool repairs = false;      // the account set keeps repair orders (Wxjl)
};
// Whether the account set has the repair orders' table; until the repair module creates it
// the queries leave their repair part out.
bool repairOrdersKept();
QString accountSummarySql(const AccountFilter& f);
QString accountLedgerSql(const AccountFilter& f);

// The rows entered here: "CR" deposits and withdrawals, "ZZ" transfers.
enum class MovementKind { Other, DepositOrWithdrawal, Transfer };
MovementKind movementKind(const QString& tId);
inline const QString kOnlyOwnMovements = QStringLiteral("只能修改出款、入款、转账的记录，其它记录不能修改！");

QString transferLegsSql(const QString& tId);
QString deleteMovementSql(const QString& tId);
QString movementDeletedLog(const QString& account, const QString& amountText);

struct MovementInput {
    bool deposit = true;
    QString account, employee, remark;
    QDate date;
    Currency amount;      // as typed, the sign coming from deposit or withdrawal
    QString tId;          // empty: a new movement
    Currency oldAmount;   // the changed movement's stored signed amount
};
// Empty when the movement may be sent; *field 1 account, 2 employee.
QString movementRefusal(const MovementInput& in, int* field);
// je = +amount for a deposit, -amount for a withdrawal; sm = the account + "入款"/"出款".
rpc::Variant movementPacket(const MovementInput& in, const QString& operatorName);

struct TransferInput {
    QString from, to, employee, remark;
    QDate date;
    Currency amount;
    QString tId;
};
// Empty when the transfer may be sent; *field 1 from-account, 2 to-account, 3 employee.
QString transferRefusal(const TransferInput& in, int* field);
rpc::Variant transferPacket(const TransferInput& in, const QString& operatorName);

}   // namespace qm::cashflow
