#pragma once
// The rights the server holds before each writer the programs guard: the same right the form
// tests before it calls the method, read from the signed-in operator's Users row in the call's
// own transaction, so a client that skips the form's test meets the same answer.
//
// A method is reached through one of the programs: the back office (the operator's U_Ht and
// its eight strings), the point of sale (U_Qt) or the front desk (U_ZJ and U_zjqx). A method
// may have several ways in (a temporary save comes from every document form, from the counter
// and from the desk); it is granted when one of them is. A right is granted only by the
// character "1" at its position: any other character, and a position past the end of a string
// too short, refuse. "admin" holds every right, as the programs give it at sign-in; its program
// flags are read like anyone's.
#include "core/session/Rights.h"
#include "server/schema/ClientGuards.h"
#include "platform/types/Currency.h"
#include <QStringList>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace qm::sql {
class Database;
}

namespace qm::server {

using schema::Door;
using schema::need;
using schema::Requirement;

// One way into a writer: the program's flag and up to two rights, all needed.
struct Way {
    std::string_view method;
    Door door;
    Requirement first{};
    Requirement second{};
};

std::span<const Way> guardedWays();
bool isGuarded(std::string_view method);

// What the check reads of an operator's Users row.
struct OperatorRights {
    QString name;
    bool backOffice = false;                             // U_Ht
    bool counter = false;                                // U_Qt
    bool desk = false;                                   // U_ZJ
    std::array<QString, rights::kStringCount> strings;   // in rights::kStrings order
};

// Only "1" at the position grants; a string shorter than the position grants nothing.
bool positionGranted(const QString& rightsString, int position);
bool wayGranted(const OperatorRights& op, const Way& way);
// Empty when one of the method's ways is granted (or the method is not guarded); otherwise
// the refusal, naming the right or the program flag missing.
QString refusalFor(const OperatorRights& op, std::string_view method);

// The operator's row from the account set (false: no such operator, or the read failed).
bool readOperatorRights(sql::Database& db, const QString& name, OperatorRights* op, QString* error);
// The check the dispatcher makes before a guarded writer runs: without a signed-in operator
// the method is refused.
QString rightsRefusal(sql::Database& db, std::string_view method, const std::optional<QString>& operatorName);
// Whether the operator holds one back-office right (handlers that test a right of their own).
bool operatorHolds(sql::Database& db, const QString& operatorName, rights::Right right, QString* error);
// The same for a right of the counter's or the front desk's string, under that program's flag.
bool operatorHolds(sql::Database& db, const QString& operatorName, rights::ProgramRight right, QString* error);

// The same on rights already read: the program's flag and the position ("admin" every one).
bool programRightHeld(const OperatorRights& op, rights::ProgramRight right);
// The refusal naming one right of the counter's or the front desk's string as its rights editor
// lists it: "您没有权限操作该功能！（前台操作权限：1、修改单价）".
QString programRightRefusal(rights::ProgramRight right);

// What the counter's screens allow an operator beside his U_POS: the highest discount he may
// type at settlement (Users.yhje; "admin" the counter's own limit for him) and the warehouses
// its warehouse box lists (his U_Ware rows; "admin" every one).
struct CounterLimits {
    Currency discountLimit;
    bool everyWarehouse = false;
    QStringList warehouses;
};
bool readCounterLimits(sql::Database& db, const QString& name, CounterLimits* limits, QString* error);

// What a client text may write for the operator, after the rights of the guard list
// (schema::clientWriteRights): empty when the write is granted, else the form's refusal naming
// the right missing.
QString clientWriteRefusal(const OperatorRights& op, sql::Database::ClientWriter::Write write, const QString& table,
                           const QString& column);
// For the life of one call's client texts, the connection writes as the signed-in operator:
// his rights decide the writes, his name signs the rows that carry one. Without an operator
// (before sign-in, when only reads are let through) every write that asks a right is refused.
class ClientWriterScope {
public:
    ClientWriterScope(sql::Database& db, const std::optional<QString>& operatorName);
    ~ClientWriterScope();
    ClientWriterScope(const ClientWriterScope&) = delete;
    ClientWriterScope& operator=(const ClientWriterScope&) = delete;

private:
    sql::Database& m_db;
};

}   // namespace qm::server
