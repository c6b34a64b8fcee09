#pragma once
// The result of one settlement: what the settlement window's fields come to, filled by the
// checkout driver after the window closed with OK and handed by value to the save.
#include "platform/types/Currency.h"
#include <QString>

namespace qm::pos {

// The width of a sale's payment references as it is stored (PJ_CK.ZfbWx_ID) and sent.
inline constexpr int kReferenceWidth = 50;

struct TJZ {
    Currency ysje;       // receivable: the sale total
    Currency ssje;       // collected: after rounding, less the cash discount
    Currency yhje;       // cash discount plus the rounding difference
    Currency xj;         // cash part
    Currency czk;        // stored-value part
    Currency xyk;        // bank-card part
    Currency djq;        // voucher part
    Currency jf;         // points part, as the money the points pay
    Currency zl;         // cash handed over, as typed; the save makes the change of it
    Currency zfb;        // Alipay part
    Currency wx;         // WeChat part
    Currency qt1;        // other payment 1; in a mixed payment the scan-pay part
    Currency qt2;        // other payment 2
    bool prxp = false;   // print the receipt after saving
    QString bz;          // the payment references (joinReferences), stored as ZfbWx_ID
    QString Fkfs;        // settlement name of the sale
};

}   // namespace qm::pos
