#pragma once
// The save of a settled sale without a window: online through the server's Save_HyXs, offline
// into the local file in one transaction (stock, serial units, ledger, head with its own "LS"
// number, cost, the member's points, stored value and spending, the recalled held sale), and
// the head packet that the online save and the upload of offline sales both send.
#include "pos/checkout/Checkout.h"
#include "pos/checkout/Settlement.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace qm::sql {
class Database;
}

namespace qm::pos {

// What the save takes from the screen beside the sale itself.
struct SaleParties {
    QString employee;       // salesperson box
    QString customerName;   // name box
    QString telephone;      // telephone box
};

// The cash part of a settlement from what is left once the other parts count. On a positive
// receivable it is never below 0 (the other parts cover the sale, cash beyond it is change);
// on a return it is the refund as it stands, so cash paid back as due leaves no change.
Currency cashPart(Currency left, Currency receivable);

// The offline save's refusal of a line beyond the local stock.
QString localStockShortText(const QString& goodsName);

// Cash part below 0 on a positive receivable: the other parts cover the sale, so no cash is
// booked; then zl becomes the change handed back.
TJZ adjustCash(TJZ settlement);

// The next offline number of the operator's day: "LS" + yyyymmdd + operator id + "-" + four
// digits from 5001, one above the highest of that prefix. Empty with *error past 9999 (the tail
// would no longer order the series).
QString GetXSid(sql::Database& local, const QString& operatorName, const QString& operatorId, const QDate& day,
                QString* error);

// One head row of CDS_DJ.
struct CounterHead {
    QString ghs_id, ghs_Name, rq, ckmc, ygmc, U_name, Chain_ID, u_id, fkfs, InvoiceNO, old_id, ZfbWx_ID;
    Currency xj, czk, xyk, djq, jf, yh, yfje, sfje, zl, zfb, wx, qt1, qt2;
    QString POS_Key, POS_LocalID;
};
// CDS_DJ emptied, then given the one row (zt, bcjf, M_T_Jf 0, Print false).
void fillHeadPacket(DataSet& CDS_DJ, const CounterHead& head);
// The same row added to a CDS_DJ made from headFields() (an upload's group of heads).
void appendHeadRow(DataSet& CDS_DJ, const CounterHead& head);

struct SaveResult {
    bool saved = false;
    QString number;
    Currency change;   // zl after the cash adjustment
    // Saved online by an earlier attempt whose answer was lost, with other figures than the
    // sale on screen now: the receipt prints the stored sale, no SMS tells the screen's.
    bool earlierContent = false;
};

// The minimum-price question of both saves (P_MinimumPrice_TS): false when the cashier
// answered No. The goods' minimum prices are read by Net_zt.
bool confirmMinimumPrices(DataSet& lines);

// Online: duplicate serials, the head, the connection check, serial lines to one unit,
// Save_HyXs under the sale's key by the rule of a lost answer (core/docs/DocumentSaveKey.h).
// Every failure has been told; the sale is then as it was (bar its key).
SaveResult saveOnline(CheckoutSale& sale, const SaleParties& parties, const TJZ& settlement);

// Offline, in one transaction on the local file; a failure rolls it back and is told in a
// "保存失败" box.
SaveResult saveOffline(CheckoutSale& sale, const SaleParties& parties, const TJZ& settlement,
                       const QDateTime& now = QDateTime::currentDateTime());

// The member purchase SMS after an online save (hyxf_SMS on and a telephone typed).
void Send_hySms(const TJZ& settlement, const QString& memberId, const QString& telephone, const QString& name,
                const QString& number);

}   // namespace qm::pos
