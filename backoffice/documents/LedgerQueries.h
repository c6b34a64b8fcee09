#pragma once
// The receivables and payables ledgers without widgets: one description of each side (its
// tables, columns, captions, rights and texts), the statements of the four pages, the
// receipt/payment dialog's packets, its tick rule, its totals check and its question. The
// customer side and the supplier side differ only in the rows of `LedgerSide`.
#include "core/session/Rights.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"

#include <QDate>
#include <QString>

namespace qm::ledgers {

enum class Side { Customer, Supplier };

// The names one side reads and shows.
struct LedgerSide {
    Side side;
    const char* head;           // PJ_CK / PJ_RK
    const char* master;         // CustomerBasic / ProvideBasic
    const char* masterKey;      // C_ID / Provide_id
    const char* partnerId;      // C_id / Provide_id (the document's)
    const char* partnerName;    // C_Name / Provide_Name
    const char* due;            // YS_je / YF_je
    const char* paid;           // SS_je / SF_je
    const char* entered;        // ck_jrrq / rk_jrrq
    const char* links;          // KHFk / GhsFk
    const char* linkDiscount;   // Yh_je / YH_JE as the history grid names it
    const char* cash;           // ss / sf
    const char* linkman;        // C_Linkman / Provide_Linkman
    const char* tel;            // C_Tel / Provide_Tel
    int sellKind, returnKind;   // the ledger kinds of its goods lines (4, 5 / 2, 3)
    rights::Right addRight;     // 7: the dialog
    rights::Right dateRight;    // the right to change the dialog's date (32 / 23)
    const char* dialogForm;     // F_SK_SKD / F_FK_FKD
    const char* partnerNoun;    // 客户 / 供货商
    const char* money;          // 收款 / 付款
    const char* sums;           // CustomerDocSum / SupplierDocSum: the heads' sums by partner
};

const LedgerSide& sideOf(Side side);

// The filter row of the ledger: N, E, T and the dates.
struct LedgerFilter {
    QString name;       // N: equal to the name, when not blank
    QString employee;   // E: empty for "所有员工"
    QString types;      // T: quoted type codes "'a','b'" (customers only); empty for all
    QDate from, to;
    bool everything = false;   // 显示所有账务
    bool debtOnly = false;     // 显示所有欠款单据 (customers' documents page)
};

enum class Page { Statistics, Documents, Payments, Reconciliation };

// The statement of a page.
QString pageSql(const LedgerSide& s, Page page, const LedgerFilter& f);
// The statistics page's lower grid: the partner's documents.
QString partnerDetailSql(const LedgerSide& s, const QString& partnerId, const LedgerFilter& f);
// The goods lines of a document (not called for a receipt or payment).
QString documentLinesSql(const LedgerSide& s, const QString& number);
// The payments booked against a document.
QString historySql(const LedgerSide& s, const QString& number);
// The customer line above the detail: name and period.
QString periodLine(const QString& name, const LedgerFilter& f);

// ---- the receipt / payment dialog ----

QString partnerSql(const LedgerSide& s, const QString& partnerId);
// Σ due, paid, discount, prepayment deducted over all the partner's documents.
QString partnerTotalsSql(const LedgerSide& s, const QString& partnerId);
// Its open documents: outstanding not 0, sales/receipts, returns and opening balances.
QString openDocumentsSql(const LedgerSide& s, const QString& partnerId);

// The head packet (CDS_DJ) with one row, as the server method takes it.
struct PaymentHead {
    QString partnerId, partnerName, method, employee, date, remark, operatorName;
    Currency amount, discount;
    bool prepayment = false;
};
void buildPaymentHead(const LedgerSide& s, DataSet& head, const PaymentHead& h);
// The rows packet (CDS_mx), empty; then filled from openDocumentsSql's rows, unticked.
void createPaymentRows(const LedgerSide& s, DataSet& rows);
void loadPaymentRows(const LedgerSide& s, DataSet& found, DataSet& rows);
// The column of the outstanding amount the rows are tested against (qk / T_QK_je).
QString owedField(const LedgerSide& s);

// Ticking sets 本单还款 to what the row owes and 本单优惠 to 0; unticking both to 0.
void tickRow(const LedgerSide& s, DataSet& rows, bool ticked);

struct PaymentTotals {
    Currency amount, discount;
    int count = 0;
    QString tooMuch;   // the number of the first row repaid beyond what it owes
};
// Over the ticked rows in list order (the prepayment: its amount, no discount, no count);
// the current row is kept.
PaymentTotals paymentTotals(const LedgerSide& s, DataSet& rows, bool prepayment, Currency prepaid);
QString tooMuchText(const QString& number);
// The confirmation before the save.
QString confirmationText(const LedgerSide& s, Currency amount, Currency discount, const QString& method,
                         const QString& employee);

// Balance label and figure: the partner owes (q ≥ 0) or has paid in advance.
QString balanceCaption(const LedgerSide& s, Currency q);

}   // namespace qm::ledgers
