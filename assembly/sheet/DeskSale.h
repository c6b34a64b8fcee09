#pragma once
// A configuration sheet leaving the front desk, without widgets: the save button's checks, the
// checkout figures, the sale, line and temporary packets, the two server calls, the price a
// picked part takes by the customer's price level, and the configuration-sheet print
// ("report/qtpz.qmr") with its variables and rows.
#include "assembly/sheet/ConfigSheet.h"
#include "core/docs/DocumentSaveKey.h"
#include "core/print/U_Print.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace qm {
class DataSet;
}

namespace qm::desk {

// What the header boxes hold when the sheet is saved or printed.
struct SheetHeader {
    QString customerId;   // KhID
    QString customerName;
    QString telephone;
    QString warehouse;
    QString salesperson;
    QString payment;
    QString remark;
    QDate date;
};

// The save button's checks, in their order; the first one that fails, with the control it
// sends the operator to. Every message has the caption "系统信息".
enum class SheetField { None, Grid, Customer, Warehouse, Salesperson, Payment };
struct SheetCheck {
    SheetField field = SheetField::None;
    QString message;
    bool passed() const { return field == SheetField::None; }
};
SheetCheck checkSheet(const ConfigSheet& sheet, const SheetHeader& header);

// The checkout dialog's figures; what is left owing is due − received − discount.
struct Checkout {
    Currency due;
    Currency received;
    Currency discount;
    bool print = false;
    Currency outstanding() const { return due - received - discount; }
};

// What the rows with a part come to (Σ price × quantity to the cent, as the server checks the
// due); none when no row has a part.
std::optional<Currency> sheetDue(const ConfigSheet& sheet);

// The sale's head (the 19 fields of the document header and the save key): the customer, the
// date with the time of saving, the money, the telephone as InvoiceNO, and oldId (the
// temporary sheet it closes; empty for a new one).
void fillSaleHead(DataSet& head, const SheetHeader& header, const Checkout& money, const QString& oldId,
                  const QString& saveKey, const QDateTime& now = QDateTime::currentDateTime());
// One line per row with a part, in row order; texts cut to their fields. A final save sends
// the part's stock mode (Kc_SP), a temporary one 0.
void fillSheetLines(DataSet& lines, const ConfigSheet& sheet, bool finalSave);
// A temporary sheet submitted as a sale (its lines as temporaryLinesSql reads them): each line
// as stored, its serial, colour and configuration included, so that a back-office temporary
// sale's serial units leave with their numbers.
void fillSubmissionLines(DataSet& lines, DataSet& temporaryLines);
// The header of a listed temporary sheet (temporaryHeadsSql's current row), dated today.
SheetHeader temporaryHeader(const DataSet& temporaryHead);
// The temporary head: kind 4, old_id the recalled sheet (empty for a new one), the telephone.
void fillTempHead(DataSet& head, const SheetHeader& header, const QString& tempId);

// Save_RiloXs with the lines and the head under the head's save key, by the rule of a lost
// answer (core/docs/DocumentSaveKey.h) with that key's state; a refusal is shown as
// "服务器返回提示：" + the server's text, a local error as "本地提示：".
docs::KeyedSave postSheet(DataSet& lines, DataSet& head, docs::DocumentSaveKey& key);
// The same for a head whose key serves this one save: the number, or nothing (told).
std::optional<QString> postSheet(DataSet& lines, DataSet& head);
// Save_Temp_Dj: false after a refusal ("服务器返回提示！" + text) or a local error (shown).
bool keepSheet(DataSet& lines, DataSet& head);

// The price a picked part takes: 0 retail, 1-3 the trade prices (fields of the picker's
// current row), 4 the customer's latest price for it (0 when refused, the refusal shown);
// any other level: none, the row keeps its price.
std::optional<Currency> levelPrice(int level, const DataSet& part, const QString& customerId);

// ---- the configuration-sheet print
inline const QString kSheetTemplate = QStringLiteral("qtpz.qmr");
inline const QString kSheetTitle = QStringLiteral("配置单");
// "日期", "编号", "客户名称", "联系电话", "备注", "操作员", "装机顾问", "付款方式", and with money
// the four amounts "应收金额", "实收金额", "优惠金额", "欠款金额" as "0.00".
print::Variables sheetVariables(const QString& date, const QString& number, const SheetHeader& header,
                                const QString& operatorName, const Checkout* money);
// The twelve variables of a stored sale from its head as savedHeadsSql reads it.
print::Variables savedSheetVariables(const DataSet& head);
// A stored sale printed as it is stored (its head by savedHeadSql, its rows of any operator);
// false (told) when a read or the template failed.
bool printSavedSheet(const QString& number);
// The print rows of the sheet before saving: every row with a type, with or without a part.
void fillPrintRows(DataSet& rows, const ConfigSheet& sheet);
// The print rows of a stored sale (the operator's lines of that number; any operator's when
// empty) and of a temporary sheet.
QString savedSheetPrintSql(const QString& number, const QString& operatorName);
QString temporarySheetPrintSql(const QString& number);
// The template with the variables and rows, previewed; false (told) when it could not load.
bool printSheet(const print::Variables& vars, DataSet& rows);
// The rows read by the statement, then printSheet; false (told) when either failed.
bool printStoredSheet(const print::Variables& vars, const QString& rowsSql);

}   // namespace qm::desk
