#pragma once
// The SQL and the client-side figures of the sales and returns query and of the waybill query:
// the four pages' statements, the lines of one document, the category totals built from the
// grouped page, the reversal and deletion packet, and the courier data statement.
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {
class DataSet;
}

namespace qm::documents {

struct SalesQueryFilter {
    QDate from;
    QDate to;
    QString chainId;              // empty: all branches
    QString employee;             // empty: all employees
    QStringList warehouseItems;   // the warehouse box's items, "所有仓库" first
    int warehouseIndex = 0;       // 0: any of the operator's warehouses
    QString partner;              // the 客户/会员 box as typed
    QString text;                 // the 单据号/商品 box as typed
    QString categories;           // the held category selection, "'01','0102'"; empty: all
};

enum class SalesPage { Documents = 0, Summary = 1, Flow = 2, Categories = 3 };

// The statement of a page; nullopt when the category selection is not a list of codes.
std::optional<QString> salesQuerySql(SalesPage page, const SalesQueryFilter& f);

// What both document queries' statements share: the ledger joined to the goods (and their
// category), the conditions every page has (`prefix` names the table of the ambiguous
// columns), and the category condition (nullopt when the selection is not a list of codes).
extern const QString kLedgerJoin;
extern const QString kClassJoin;
QString sharedRules(const SalesQueryFilter& f, const QString& prefix, const QString& partnerColumn,
                    const QStringList& textColumns);
std::optional<QString> categoryRule(const SalesQueryFilter& f);

// The lines of one document; a return's quantities and amounts as absolute values.
QString documentLinesSql(const QString& number, int djZt);

// The category page: the grouped rows (splx, zt, sl, je) summed per category into `totals`
// (splx, the main kind's quantity and amount, thsl, thje, zsl, zje), returns counted positive
// whatever their sign.
struct CategoryColumns {
    QString quantity;   // xssl, jhsl
    QString amount;     // xsje, jhje
    int kind;           // the ledger kind of the sales or receipts
    bool appendNew;     // a new category at the end, else before the current row
};
inline const CategoryColumns kSalesCategories{QStringLiteral("xssl"), QStringLiteral("xsje"), 4, false};
void createCategoryTotals(DataSet& totals, const CategoryColumns& c);
void addCategoryTotals(const DataSet& grouped, DataSet& totals, const CategoryColumns& c);
// 销售分类查询
void createCategoryTotals(DataSet& totals);
void addCategoryTotals(const DataSet& grouped, DataSet& totals);

// The one-row reversal and deletion packet (CDS_Fjz) of both document queries.
void buildUndoPacket(DataSet& packet, const QString& number, int djZt, const QString& warehouse,
                     const QString& operatorName, Currency due, const QString& reason);

// 快递单查询: shipped sales and returns of every branch and warehouse.
struct WaybillFilter {
    QDate from;
    QDate to;
    QString customer;   // the customer box as typed
    QString courier;    // the courier box as typed: name, pinyin initials or phone
};
QString waybillQuerySql(const WaybillFilter& f);

// The courier data of one sales document: the cost keeps the current fee in it (cost − the
// old fee + the new fee); no courier clears name, fee and waybill. Only these four columns.
struct CourierChange {
    QString number;
    QString courier;   // empty: 不用快递
    Currency fee;
    QString waybill;
    Currency cost;     // XS_CB as the document had it
    Currency oldFee;   // Kdje as the document had it
};
Currency newCost(const CourierChange& c);

// The balance a return's print shows: what the customer owed before, less the refund still
// owed to the customer on this return.
QString balanceAfterReturn(Currency balance, Currency refundOwed);
QString courierUpdateSql(const CourierChange& c);

}   // namespace qm::documents
