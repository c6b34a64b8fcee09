#pragma once
// What the partner, member and price pickers and the line dialogs compute, without a window:
// the pickers' statements, the two price lists, the line arithmetic, the serial lists of the
// line dialogs and the write-back of an edited document line. The dialogs in this folder wire
// widgets to these; the goods pickers and the document grids call the price lists directly.
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qm {

class DataSet;

namespace pickers {

// ---- clauses every picker's statement shares. " and (a like '%t%' or b like '%t%' ...)" with t
// as given (callers decide on trimming); " and column in(codes)" for a SelectID with its
// leading comma.
QString searchClause(const QString& text, const QStringList& columns);
QString typeClause(const QString& column, const QString& selectID);

// ---- statements of the partner and member pickers. Every typed value enters as the body of
// an escaped literal (qm::sql::quote), so quotes in a search text are found, never executed.

// The customer list without stopped customers, before any filter.
QString customerBaseSql();
// selectID: ",'code','code'..." of the chosen customer type and the types below it, empty for
// all types. With salesmanOnly (Setup_Mrkh) and a default employee the operator sees only
// that salesman's customers.
QString customerSql(const QString& search, const QString& selectID, bool salesmanOnly, const QString& defaultEmployee);
QString supplierSql(const QString& search, const QString& selectID);
// Active members; type empty (or "所有类型") for every type.
QString memberSql(const QString& type, const QString& search);
inline const QString kAllMemberTypes = QStringLiteral("所有类型");

// ---- the price chooser's lists. Rows after the header "价格类型" / "价格".
struct PriceRow {
    QString title;
    Currency price;
};
inline const QString kPriceTitleHeader = QStringLiteral("价格类型");
// The titles of the two lists: plan prices 1-3 and the latest purchase price; trade prices 1-3,
// the retail price and the customer's latest price.
inline const QStringList kPurchasePriceTitles{QStringLiteral("计划进价1"), QStringLiteral("计划进价2"),
                                              QStringLiteral("计划进价3"), QStringLiteral("最近进价")};
inline const QStringList kSalesPriceTitles{QStringLiteral("批发价格1"), QStringLiteral("批发价格2"),
                                           QStringLiteral("批发价格3"), QStringLiteral("零售价格"),
                                           QStringLiteral("最近售价")};
inline const QString kPriceHeader = QStringLiteral("价格");
// Plan prices 1-3 and the latest purchase price of the goods; nullopt when the query failed
// (the gateway has told). Goods not found give the titles with zero prices.
std::optional<std::vector<PriceRow>> purchasePrices(const QString& goodsCode);
// Trade prices 1-3, the retail price and the customer's latest price (Get_khxsje).
std::optional<std::vector<PriceRow>> salesPrices(const QString& goodsCode, const QString& customerId);

// ---- line arithmetic
// Price and quantity boxes refuse anything above this.
inline constexpr double kLargestEntry = 999999999.0;
inline const QString kPriceTooLarge = QStringLiteral("价格金额过大，请重新输入！");
inline const QString kUnitPriceTooLarge = QStringLiteral("单价金额过大，请重新输入！");
inline const QString kQuantityTooLarge = QStringLiteral("数量过大，请重新输入！");
bool tooLarge(double entry);

// What a goods line keeps of a configuration text: its pz field holds 100 characters.
inline constexpr int kLineConfigurationLength = 100;
QString lineConfiguration(const QString& text);
// Sys_Setup's colour (p_ys) and configuration (p_pz) lists, one item per line, trimmed.
QStringList listItems(const QString& stored);
struct SetupLists {
    QStringList colours;
    QStringList configurations;
};
// Both lists as every workstation shares them; nullopt when the query failed (told by the gateway).
std::optional<SetupLists> readSetupLists();
// Stores the configuration list (the editor's text, trimmed; stored with CR LF line breaks).
bool storeConfigurationList(const QString& text);

// ---- serial lists (ClientDataSet1 of the line dialogs: ch, dj, ys, pz and, in the tick list, xz)
struct SerialRow {
    QString ch;
    Currency dj;
    QString ys;
    QString pz;
    friend bool operator==(const SerialRow&, const SerialRow&) = default;
};
void createSerialList(DataSet& list, bool tickList);

enum class SerialAdded { Added, Empty, Duplicate };
inline const QString kSerialEmpty = QStringLiteral("序列号不能为空，请重新输入！");
inline const QString kSerialDuplicate = QStringLiteral("该序列号已经录入过了，请重新输入！");
// Inserts the trimmed serial number at the top of the list, unless it is empty or listed.
SerialAdded addSerial(DataSet& list, const QString& ch, Currency dj, const QString& ys, const QString& pz);
// Each line of the text, trimmed, as addSerial; blank and listed lines are skipped. The
// number of rows added.
int addSerials(DataSet& list, const QString& text, Currency dj, const QString& ys, const QString& pz);
// Lines of a pasted or scanned text as the count label counts them ("a\nb\n" is two lines).
QStringList textLines(const QString& text);
QString serialCountText(int count);   // "共N个序列号"

// Rows of the list in its current order; only the ticked ones for a tick list when tickedOnly.
std::vector<SerialRow> serialRows(DataSet& list, bool tickedOnly);
int tickedCount(DataSet& list);
// The serial numbers of the ticked rows, those a quick selection hides included.
QStringList tickedSerials(DataSet& list);

// Every row's price, rounded to four decimals; the cursor stays on its row.
void setAllPrices(DataSet& list, Currency price);
// Every row ticked (or none).
void tickAll(DataSet& list, bool ticked);
// Shows only the rows whose serial number contains the trimmed text (all rows for an empty
// one); a single row left is ticked. The number of ticked rows.
int quickSelect(DataSet& list, const QString& text);
void clearQuickSelect(DataSet& list);
// The scanned lines in order: each, trimmed, ticks the row with that serial number. The
// index of the first line that matches none, with the earlier ticks kept; nullopt when all matched.
std::optional<int> tickScanned(DataSet& list, const QStringList& lines);
QString unknownSerialText(const QString& line);   // "序列号[x]不存在，请重新输入！"

// ---- the edited document line
// Which write-back a document line gets: sales side (price, discount, quantity), purchase side
// and stock (price, quantity), lending (quantity and remark only), transfer (keeps its price).
enum class LineKind { Sales, Purchase, Lending, Transfer };

struct LineEditResult {
    Currency dj;
    double dzl = 1;
    double sl = 0;
    QString bz;
    QString ch;
    QString ys;
    QString pz;
};
// Writes the result into the current line in one edit and posts: the fields the line kind
// takes and the line has (ch, ys, pz only where the line has them), then zje.
void applyLineEdit(DataSet& lines, const LineEditResult& result, LineKind kind);

}   // namespace pickers

using pickers::applyLineEdit;
using pickers::LineEditResult;
using pickers::LineKind;

}   // namespace qm
