#pragma once
// Supplier price protection without widgets: the packets the form sends to Update_GhsJb, the
// lines keyed by serial with their price difference, the checks of a save in the order the
// operator meets them, and the form's statements (default supplier, goods bought from the
// supplier, its units still in stock, the serial box, the history and its lines).
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace qm::reports::priceprotection {

// The line packet (ClientDataSet1): spid, spmc, ys, dj, dj1, ce, bz, ch, Auto_ID.
void createLines(DataSet& lines);
// The price dialog's units: zt, rq, ch, dj, dj1, ys, Auto_ID.
void createUnits(DataSet& units);

struct Unit {
    QString goodsId;
    QString goodsName;
    QString colour;
    QString serial;
    Currency price;      // dj as received
    Currency adjusted;   // dj1
    QString remark;
    qint64 purchaseRow = 0;
};

// Keyed by serial: a line of that serial takes the new adjusted price and remark (its price
// stays); otherwise the unit is appended. Texts are cut to the packet's byte widths.
void mergeUnit(DataSet& lines, const Unit& unit);
// Merges every line of `from` (the goods picker's chosen list) into `lines`.
void mergeLines(DataSet& lines, const DataSet& from);
// An adjusted price lies between 0 and the price as received.
bool adjustedAccepted(Currency price, Currency adjusted);
extern const QString kAdjustedRefused;
// The current line's adjusted price and its difference ce = dj − dj1.
void setAdjusted(DataSet& lines, Currency adjusted);
// Σ ce over the lines.
Currency totalDifference(const DataSet& lines);

// What the form knows when 保存 is pressed.
struct Entry {
    QString supplierId;
    QString supplierName;
    QString employee;
    bool cash = false;   // 支付现金; otherwise 存入预付款
    QString account;
    int lines = 0;
    Currency due;
    Currency paid;
};
// The first check that fails: its message and the field it sends the operator to.
enum class Field { None, Supplier, Employee, Account, Lines, Paid };
struct Problem {
    QString text;
    Field field = Field::None;
};
std::optional<Problem> checkEntry(const Entry& e);
// Asked when less is paid than is due (the rest is let off).
extern const QString kDiscountQuestion;
// Asked when the form is closed with lines not saved.
extern const QString kClosingQuestion;

// The head packet (CDS_DJ) of one entry, with the key it is saved under.
void buildHead(DataSet& head, const Entry& e, const QString& remark, const QString& operatorName,
               const QString& saveKey);

// ---- statements
// The supplier by its id, or the default supplier (mr = 1) when the id is empty.
QString supplierSql(const QString& supplierId);
// The goods ever received from the supplier, still in use, with their type and latest receipt;
// the search text over code, name, short name and both barcodes.
QString goodsSql(const QString& supplierId, const QString& search);
// The goods' units received from the supplier and still in stock.
QString unitsSql(const QString& supplierId, const QString& goodsId);
// The serial box: the unit of exactly that serial, or (second step) the units containing it.
QString serialExactSql(const QString& supplierId, const QString& serial);
QString serialContainsSql(const QString& supplierId, const QString& text);
// What the serial box found: the one unit to take, or what to tell.
struct SerialFound {
    std::optional<int> row;   // 0-based row of the answer
    QString text;             // the message when there is no row
};
SerialFound chooseSerial(const DataSet& found, const QString& text, bool exact);
extern const QString kSerialMissing;
extern const QString kSerialAmbiguous;
extern const QString kSerialTwice;

struct HistoryFilter {
    QDate from, to;
    QString supplier;   // equal to dw_name when not blank
    QString text;       // serial, or goods id, name or short name
};
// One row per document.
QString historySql(const HistoryFilter& f);
QString historyLinesSql(const QString& number);

}   // namespace qm::reports::priceprotection
