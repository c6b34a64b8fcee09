#pragma once
// Posting and undoing the documents of the purchase, sales and stock forms. A posting reads
// like the business: check (goods, warehouse, partner, account, serials, stock, credit,
// sources), number, book the lines, settle the lots, move the balances, close the sources.
#include "server/posting/Posting.h"
#include <QStringList>
#include <functional>
#include <vector>

namespace qm::posting {

enum class DocumentKind {
    Sale,             // CK, kind 4, customer
    SalesReturn,      // XT, kind 5, customer
    Receipt,          // JH, kind 2, supplier
    PurchaseReturn,   // CT, kind 3, supplier
    Loss,             // BS, kind 9
    Overage,          // BY, kind 10
    Transfer,         // DB, kinds 7 and 8
    LendOut,          // JC, kind 15, customer, no money
    LendReturn,       // HC, kind 16, customer, no money
    LendToSale,       // CK, kind 4 on the lent units (their stock left with the lending)
    Exchange,         // HH, kinds 5 (taken back) and 4 (given out), customer
};

struct DocumentHead {
    DocumentKind kind = DocumentKind::Sale;
    QString partnerId;
    QString partnerName;
    QString date;              // rq
    QString warehouse;         // ckmc (a transfer's sending warehouse)
    QString toWarehouse;       // ckmc1 of a transfer
    QString returnWarehouse;   // ckmc_t of an exchange: where the goods taken back go
    QString employee;
    QString settlement;   // fkfs
    QString remark;
    QString invoice;
    QString source;      // old_id: a temporary document or an order
    QString returnOf;    // TH_ID
    QString repayDate;   // HK_Date_Time
    QString courier;
    QString waybill;
    qm::Currency courierFee;
    // The exchange carries these with the sign of the balance: negative when the shop pays back.
    qm::Currency due;        // yfje
    qm::Currency paid;       // sfje
    qm::Currency discount;   // yhje
    qm::Currency prepaid;    // yfk: prepayment deducted
};

struct PostResult {
    QString number;
    int code = 0;          // 0 posted; 1 a receipt's serials already exist (listed in error)
    QStringList serials;   // with code 1: those serials
};

// Books a document whose figures pass the input rules (InputRules.h: amounts, quantities,
// dates, texts); its due is taken as given.
bool postDocument(sql::Database& db, const Operator& op, const DocumentHead& head,
                  const std::vector<DocumentLine>& lines, PostResult* result, QString* error);
// A document as a booking method receives it from a form: the input rules once, with the due
// against the lines where the kind has one (input::bookedDocument), then `checks` (a wrapper's
// own, which want the input sound), then the booking.
bool bookDocument(sql::Database& db, const Operator& op, const DocumentHead& head,
                  const std::vector<DocumentLine>& lines, PostResult* result, QString* error,
                  const std::function<bool(QString*)>& checks = {});

// An exchange: the goods taken back into head.returnWarehouse, the goods given out of
// head.warehouse, one HH document. Its due is the given-out total less the taken-back one to the
// cent; what is paid or let off has the due's sign.
bool postExchange(sql::Database& db, const Operator& op, const DocumentHead& head,
                  const std::vector<DocumentLine>& takenBack, const std::vector<DocumentLine>& givenOut,
                  PostResult* result, QString* error);

// Reversal (反结账) and deletion are one routine: every effect undone, the sources re-opened,
// the head gone, a log line, and the document re-created as an open temporary document under
// its own number. `deletion` changes only the log and the re-created remark.
bool undoDocument(sql::Database& db, const Operator& op, const QString& number, const QString& reason, bool deletion,
                  QString* error);

}   // namespace qm::posting
