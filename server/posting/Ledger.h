#pragma once
// The stock side of the engine: the movement kinds and the steps every document's lines go
// through (check goods and warehouse, book a ledger row, settle lots, move the stock and its
// average cost). Used by the document bookings in this folder; works inside the caller's
// transaction.
#include "server/posting/Posting.h"
#include <QString>
#include <optional>
#include <vector>

namespace qm::posting {

// Quantities are doubles (the packets type them so): two nearer than this are the same.
inline constexpr double kEpsilon = 1e-9;

// A ledger movement kind (StockChange.Zt). `inbound` decides the stock direction, never the
// sign of a quantity; `sign` is how the quantity is stored in Sl (a sale keeps its quantity
// positive, a sales return or a purchase return the negative of the document it undoes).
struct Kind {
    int zt;
    const char* ztsm;
    bool inbound;
    int sign;
    bool keepsOpen;   // an outbound row whose T_SL keeps what is not yet returned (sale, lending)
};

const Kind* kindOf(int zt);
// The kinds whose rows are lots ("1,2,5,8,10,12,13,16"), for SQL texts.
QString lotKindsList();
// The open lots of one goods in one warehouse, the document's own (?3) first, then units without
// a serial, then oldest first; ?1 goods, ?2 warehouse.
QString openLotsSql();
// A quantity in the engine's refusals and notes: at most twelve significant digits, no
// trailing zeros ("3", "2.5", "0.333333333333").
QString figure(double v);

struct Goods {
    QString id;
    QString name;
    QString unit;
    QString barcode;
    bool stocked = true;           // PartBasic.Kc_SP = 0
    int commissionMode = 0;        // PartBasic.Tc
    qm::Currency commissionRate;   // PartBasic.Tc_Money: an amount a unit (mode 1) or a percentage
};

// The commission a sale (kind 4) or sales-return (kind 5) line earns its salesman, by the
// goods' own setting: mode 1 the rate a unit sold, mode 2 the rate's percentage of the line's
// value (price x discount x quantity), mode 3 of its profit (the value less the cost of the
// stock that left), any other mode nothing. `quantity` is Sl as stored, so a return's
// commission is negative; `cost` is the line's cost per stock unit and `stockQuantity` the
// stock units that moved (Unit_SL, the same as Sl but for a line sold by its split unit).
qm::Currency saleCommission(int mode, qm::Currency rate, qm::Currency price, double discount, double quantity,
                            qm::Currency cost, double stockQuantity);

// nullopt and *error set when the goods do not exist.
std::optional<Goods> findGoods(sql::Database& db, const QString& goodsId, QString* error);
bool warehouseExists(sql::Database& db, const QString& name, QString* error);

struct StockFigures {
    double quantity = 0;
    qm::Currency cost;
};
StockFigures stockOf(sql::Database& db, const QString& goodsId, const QString& warehouse);
// What the ledger says the stock of the goods there is worth: its rows (in +, out −, stock
// units × Cb) and the costs changed by hand (CB_Change.Bd_je).
qm::Currency ledgerValue(sql::Database& db, const QString& goodsId, const QString& warehouse, QString* error);
// "case when Zt in (inbound kinds) then 1 else -1 end": the direction of a row, for SQL texts.
QString directionCase();

// What a unit coming back without its sale row costs: the stock's average there, the last one
// when none is left; none when the goods never were in that warehouse.
std::optional<qm::Currency> returnCostOf(sql::Database& db, const QString& goodsId, const QString& warehouse);

// The head fields every ledger row of one document shares.
struct RowHead {
    QString number;
    QString date;      // Date_Time = the document's rq
    QString entered;   // jrrq = now
    QString warehouse;
    QString partnerId;
    QString partnerName;
    QString employee;
    QString settlement;
    QString invoice;
    Operator op;
};

struct LedgerLine {
    QString goodsId;
    double quantity = 0;   // always > 0; the kind gives the direction
    qm::Currency price;    // Dj
    double discount = 1;   // dzl
    QString serial;
    QString colour;
    QString config;
    QString remark;
    QString unit;                              // empty: the goods' unit
    QString warehouse;                         // empty: the head's
    std::optional<qm::Currency> inboundCost;   // cost of the unit coming in; default price × discount
    qint64 settlesRow = 0;                     // a return: the sale/lending row it takes back (its T_SL falls);
                                               // an outbound line: the lending row whose units it sells
    QString lotsOf;                            // an outbound line: draw first on the lots of this document
    // An outbound line of plain goods that leaves even when the stock is short (a counter sale
    // where selling without stock is allowed, or one that already happened offline): the stock
    // goes below zero, the lots there are drawn as far as they go, and a missing Stock row
    // starts at price x discount. A serial unit must still be in stock.
    bool mayGoBelowZero = false;
    // Sl when it is not the stock quantity: a counter line sold by the goods' split unit keeps
    // the units sold (positive; the kind gives the sign) while its stock moves by `quantity`.
    std::optional<double> soldUnits;
};

// A serial unit of the goods in stock (of any goods when goodsId is empty, in any warehouse
// when warehouse is empty): its row, 0 when none. A serial is the goods' own: the same text
// on other goods is another unit.
qint64 serialInStock(sql::Database& db, const QString& goodsId, const QString& serial, const QString& warehouse);
// Any row of the serial with T_SL <> 0 (in stock, sold and not returned, lent): the serial
// cannot arrive as new stock.
bool serialOpenAnywhere(sql::Database& db, const QString& serial);

// Books one line of the given kind: the ledger row with its lot and figures, the lots it
// draws on (StockTrace) and the stock. Refuses stock that is short or a serial not in stock
// there, naming goods, warehouse and figures. *rowId gets the new row's auto_id.
bool bookLine(sql::Database& db, const RowHead& head, int zt, const LedgerLine& line, qint64* rowId, QString* error);
// One row the line was written as: an outbound line that names no serial but draws serial
// units is written as one row per unit, each naming it (and one row for the rest).
struct BookedRow {
    qint64 id = 0;
    double quantity = 0;
    QString serial;
};
// The same, with every row the line was written as, in order (the first is *rowId's).
bool bookLineRows(sql::Database& db, const RowHead& head, int zt, const LedgerLine& line, qint64* rowId,
                  std::vector<BookedRow>* rows, QString* error);

// The stock of the goods in the warehouse worth `amount` less, as when what it was bought at is
// corrected: its average cost lowered so, with a CB_Change row of that value (Bd_je) whose y_cb
// and h_cb are both the new cost (the profit statement counts no cost change; Seen_CB keeps
// the cost before), and `reason` in UseLog. Refused when nothing of it is in stock there.
bool lowerStockValue(sql::Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                     qm::Currency amount, const QString& reason, QString* error);

QString nowText();

// The small steps every booking takes: a refusal text, a statement, a count.
bool fail(QString* error, const QString& text);
bool execute(sql::Database& db, const QString& sql, const QList<qm::Value>& params, QString* error);
bool countRows(sql::Database& db, const QString& sql, const QList<qm::Value>& params, qint64* n, QString* error);

}   // namespace qm::posting
