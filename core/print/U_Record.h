#pragma once
// The print records: document heads as the document forms and the re-print procedures hand
// them to U_Print. Plain values; amounts are Currency.
#include "platform/types/Currency.h"
#include <QString>

namespace qm {

// Customer-side documents: sale, sales return, exchange, goods lent, sales order.
struct TPrintck {
    QString khid;    // customer code
    QString khmc;    // customer name
    QString lxr;     // contact person
    QString lxdh;    // contact telephone
    QString lxdz;    // contact address
    QString djrq;    // document date
    QString djid;    // document number
    QString ckmc;    // warehouse
    QString jbr;     // handling employee
    Currency dhje;   // order amount (orders)
    Currency ydje;   // deposit paid on the order (orders)
    QString khqk;    // ready text "客户欠款：..." or "客户预付：..."
    QString fkfs;    // settlement account
    QString jrrq;    // entry time; never printed
    QString bz;
    QString czy;       // operator
    Currency yfje;     // amount due
    Currency sfje;     // amount paid now
    Currency yhje;     // discount
    Currency yfk;      // prepayment deducted
    Currency qkje;     // left owing on this document
    QString fph;       // invoice number
    QString ckmc_t;    // exchange: warehouse taking the returned goods
    QString ckmc_s;    // exchange: warehouse issuing the new goods
    int hhfkzt = 0;    // exchange: 0 the customer pays the difference, 1 the shop refunds it
    Currency hh_tje;   // exchange: total of the returned goods
    Currency hh_sje;   // exchange: total of the goods issued
    QString Kdmc;      // courier company
    QString Kddh;      // waybill number
};

// Supplier-side documents: purchase receipt, purchase return, purchase order.
struct TPrintrk {
    QString ghsid;
    QString ghsmc;
    QString lxr;
    QString lxdh;
    QString lxdz;
    QString djrq;
    QString djid;
    QString ckmc;
    QString jbr;
    Currency dhje;
    Currency ydje;
    QString ghsqk;   // ready text "我方欠款：..." or "我方预付：..."
    QString fkfs;
    QString jrrq;   // never printed
    QString bz;
    QString czy;
    Currency yfje;
    Currency sfje;
    Currency yhje;
    Currency yfk;
    Currency qkje;
    QString fph;
};

// Stock loss and overage.
struct TPrint_Kcbs_by {
    QString bz;   // never printed
    QString djid;
    QString ckmc;
    QString ygmc;     // handling employee
    QString u_name;   // operator
    QString rq;       // document date
};

// Transfer between warehouses.
struct TPrint_Kcdb {
    QString bz;   // never printed
    QString djid;
    QString ckmc1;   // sending warehouse
    QString ckmc2;   // receiving warehouse
    QString ygmc;
    QString u_name;
    QString rq;
};

// Customer receipt voucher.
struct TPrint_Khskd {
    QString bz;
    Currency Skje;   // amount received
    QString khmc;
    QString ygmc;
    QString fkfs;
    QString u_name;
    QString rq;
};

// Supplier payment voucher.
struct TPrint_Ghsfkd {
    QString bz;
    Currency fkje;   // amount paid
    QString ghsmc;
    QString ygmc;
    QString fkfs;
    QString u_name;
    QString rq;
};

// Member stored-value top-up receipt.
struct TPrint_Hycz {
    QString hykh;    // member number
    QString hymc;    // member name
    QString rq;      // time of the top-up
    Currency knje;   // stored value on the card after the top-up
    Currency czje;   // amount paid in
    Currency yhje;   // bonus credited on top
    QString czy;
    QString fkfs;
    QString bz;
};

}   // namespace qm
