#pragma once
// Orders of both sides kept as rows of TempSheet, one row per line with the head repeated,
// open (SaveZT 0) until a document is posted from them. The deposit is a recorded figure only:
// the money moves with the posted document or a prepayment, so an order books no money.
#include "server/app/PostingHandlers.h"

namespace qm::server {

// What tells a sales order from a purchase order.
struct OrderKind {
    int zt;                   // TempSheet kind
    QString prefix;           // number prefix
    QString partnerSql;       // count(*) of the partner whose id is ?1
    QString partnerMissing;   // "%1" the partner's id
    QString otherKind;        // "%1" the number named in old_id
    QString closed;           // an order already turned into a document
    bool serials;             // lines may carry serial numbers
};

// The order save of Save_Xsdd and Save_cgdd: lines in v1, head in v2, the number in djid.
int saveOrder(CallContext& c, const posting::Operator& op, const OrderKind& kind);

}   // namespace qm::server
