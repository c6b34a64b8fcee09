#pragma once
// Serial units: the in-stock rule and list, and the replacement of a serial number throughout
// the ledger with its log row, as one statement.
#include "backoffice/inventory/StockQueries.h"
#include <QString>

namespace qm::inventory {

// A ledger row is a serial unit in stock: a serial, still in stock (T_SL > 0), of an inbound kind.
QString inStockSerialRule();

// The in-stock serial list under the warehouse and text rules; the stock query's tab also
// searches the barcode and applies its category selection (nullopt when that is refused).
std::optional<QString> inStockSerialsSql(const StockFilter& f, bool stockQueryTab);

// What the change dialog found for the old serial.
struct SerialFound {
    QString serial;
    QString goodsId;
    QString goodsName;
    QString colour;
    QString documents;   // every row's document number followed by ";"
};

struct SerialChange {
    QString oldSerial;   // trimmed
    QString newSerial;   // trimmed
    QString remark;      // trimmed
    SerialFound found;
};

// The log row and the ledger update as one text, so that they are saved together or not at
// all: both refuse themselves when the new serial exists or the old one no longer does, which
// also keeps two workstations from taking one new serial.
QString serialChangeSql(const SerialChange& c, const QString& now, const QString& operatorName);

// The ledger rows of exactly that serial, oldest first, with its goods' name; and how many
// there are. "ch <> ''" beside the serial lets them read the serial index, which holds only
// the rows with a serial.
QString serialRowsSql(const QString& serial);
QString serialCountSql(const QString& serial);
// The rows of exactly that serial; false when the query failed (the gateway told). An
// unknown serial gives found->serial empty.
bool lookUpSerial(const QString& serial, SerialFound* found);
// No ledger row has exactly that serial.
bool serialFree(const QString& serial, bool* free);

enum class SerialChangeResult { Done, OldEmpty, NewEmpty, OldUnknown, NewTaken, Failed };
// The checks in the order the operator is told them, then the statement; every refusal is
// shown ("系统信息") and writes nothing.
SerialChangeResult changeSerial(SerialChange& c);

}   // namespace qm::inventory
