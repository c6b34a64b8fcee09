#pragma once
// What the front desk's customer, payment-method and warranty-note dialogs send, without
// widgets: the customer record (the nineteen fields, no credit limit), the payment method (no
// credit flags) and the statements over the warranty notes.
#include "platform/rpc/Variant.h"
#include <QString>

namespace qm::desk {

struct CustomerInput {
    QString id, name, typeCode, linkman, tel, address, remark;
    QString salesman;     // empty: none
    QString discount;     // the box's text
    QString opening;      // the box's text; empty counts 0
    int priceLevel = 0;   // mrsj 0..4
    bool stopped = false;
    bool isDefault = false;
};
// A discount not above 0 or above 1 (or no number) is saved as 1.
double discountToSave(const QString& text);
// The one-record packet of Update_Khxx.
rpc::Variant customerPacket(const CustomerInput& in, const QString& operatorName);

// The packet of Update_Settlement for a new method (zt 1).
rpc::Variant settlementPacket(const QString& name, const QString& opening, int zt);

QString insertNoteSql(const QString& note);
QString renameNoteSql(const QString& from, const QString& to);
QString deleteNoteSql(const QString& note);

}   // namespace qm::desk
