#pragma once
// What the staff, customer and supplier forms compute without a window: the list queries,
// the record packets they send, the commission bracket texts and the delete questions.
#include "core/docs/Packets.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm {

class DataSet;

namespace partners {

// ---- staff
// The staff list: active ones unless showStopped; search over code, name and initials.
QString staffListSql(const QString& search, bool showStopped);
// How many ledger lines name the employee: above 0 and the record must stay.
QString staffUseCountSql(const QString& name);
QString staffDeleteSql(const QString& code);
QString staffToggleStopSql(const QString& code);
// tcZt 0: the percentage brackets of mode 2, 1: the fixed-amount brackets of mode 4.
QString bracketsSql(const QString& code, int tcZt);
// "0.00至5000.00元提成3.00%" (percent) or "...元提成50.00元" (fixed amount).
QString bracketDescription(const QString& from, const QString& to, const QString& value, bool percent);

// The packets of the staff forms, opened empty (the employee's is core/docs', shared with the
// front desk's salesperson "+").
using qm::createEmployeePacket;
void createCommissionHead(DataSet& cds);
void createBrackets(DataSet& cds);

// ---- customers and suppliers
struct CustomerFilter {
    QString search;   // as typed
    bool showStopped = false;
    QString typeCodes;   // quoted codes joined by commas; empty: every type
    QString salesman;    // the operator's own customers only (Setup_Mrkh with Ht_Myyg)
};
QString customerListSql(const CustomerFilter& filter);
struct SupplierFilter {
    QString search;   // trimmed before use
    bool showStopped = false;
    QString typeCodes;
};
QString supplierListSql(const SupplierFilter& filter);
// The type node's own code after the codes below it: "'a','b','own'".
QString typeCodeList(const QString& descendants /* GetString: ",'a',..." */, const QString& ownCode);
QString customerTypeUseSql(const QString& code);
QString supplierTypeUseSql(const QString& code);
// "是否要删除选中的[2]条客户信息?"
QString deleteQuestion(const QString& noun, int selected);

// A sales discount outside (0, 1] means none (core/docs, shared with the front desk).
using qm::normalizeDiscount;
// The text of an amount box as money; empty or not a number: 0.
Currency amountOf(const QString& text);

// The customer record packet (the import's, with NoteName in place of C_Xyed, when forImport).
void createCustomerPacket(DataSet& cds, bool forImport = false);
void createSupplierPacket(DataSet& cds);
// One field per row: c_id for deleting customers, C_ID for moving them, Provide_id for suppliers.
void createCodeList(DataSet& cds, const QString& field);

}   // namespace partners
}   // namespace qm
