#pragma once
// The steps of the factory track and the pick-up without widgets: the send to a station and the
// return from it, the settlement of either track, their modifications and cancels, the
// technician's commission of an in-store order, and the printed pick-up ticket. Every UPDATE
// carries the state its step starts from (the step rule, RepairSteps.h); the server books the
// settled amount into its account (the repair orders' settlement triggers).
#include "core/print/U_Print.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

namespace qm {
class DataSet;
}

namespace qm::repair {

struct SendInput {
    QString orderId;
    int from = 0;   // 0 for a send, 1 for its modification
    QDate date;
    QString station, contact, phone, address;   // as the editor shows them
    QString employee;
    QString remark;
};
QString sendStatement(const SendInput& in);
// State 0 with the send group emptied.
QString sendCancelStatement(const QString& orderId);

struct ReturnInput {
    QString orderId;
    int from = 1;   // 1 for a return, 2 for its modification
    QDate date;
    QString employee;
    Currency amount, cost;
    QString measure;
    QString newSerial;   // '' when the unit was not exchanged
};
// The return group without its remark, and state 2.
QString returnStatement(const ReturnInput& in);
// State 1 with the whole return group emptied, its remark too.
QString returnCancelStatement(const QString& orderId);

struct PickupInput {
    QString orderId;
    int from = 2;   // 2 or 6 for a settlement, 3 for its modification
    QDate date;
    QString employee;
    Currency amount;
    QString account;   // '' for an amount of 0 taken into no account
    QString remark;
    std::optional<Currency> commission;   // the in-store track's only
};
QString pickupStatement(const PickupInput& in);
// Back to 2 (factory, the commission left as it is) or 6 (in-store, the commission 0), the
// pick-up group emptied.
QString pickupCancelStatement(const QString& orderId, bool inStore);

// The commission of an order's lines: each line adds its item's Wxxm_tc, an item no longer in
// the table adds 0.
Currency commissionOf(const DataSet& lines, const QHash<QString, Currency>& perItem);
// The same with the items' commissions read now; nullopt when the query failed (told).
std::optional<Currency> readCommission(const DataSet& lines);

// What the pick-up ticket shows.
struct PickupTicket {
    QString number, customer, contact, phone, address, serial, colour, purchaseDate, warranty, brand, configuration,
        other, registered, kind, employee, technician, fault, remark, newSerial, pickupDate, settledBy, repairAmount,
        account, paid, measure;
    bool inStore = false;   // the technician is set only then
};
// From a settled row of the pick-up list, for a reprint.
PickupTicket pickupTicketOf(DataSet& row, bool inStore);
print::Variables pickupVariables(const PickupTicket& ticket);
inline const QString kPickupTemplate = QStringLiteral("Wxjs1.qmr");
inline const QString kPickupTitle = QStringLiteral("维修取机单");
// Previewed, or printed at once without a dialog.
bool printPickupTicket(const PickupTicket& ticket, bool preview);

}   // namespace qm::repair
