#pragma once
// The packets every document form sends, as one table of layouts, and the header builder all
// of them share (the forms' InsertData): one row, every field set by name from the form,
// the fields the form does not use empty, 0 or false, and the document header's DD_ID and zt
// left null.
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"
#include <QHash>
#include <QList>
#include <vector>

namespace qm::docs {

enum class PacketLayout {
    DocumentHeader,   // base, 19 fields
    SaleHeader,       // + HK_Date_Time, Kdmc, kdje, kddh
    ReturnHeader,     // + TH_ID
    TransferHeader,   // + ckmc1
    ExchangeHeader,   // ckmc_t, ckmc_s after rq
    BundleHeader,     // + Save_zt, p_id, T_P_Unit, sl, dj, ch, ys, dzl
    TempHeader,
    OrderHeader,
    Lines,
    ExchangeLines,        // no P_Brand
    SalesOrderLines,      // P_Name String(50)
    PurchaseOrderLines,   // no p_gn, no Kc_SP
    StockAlarmLines,      // P_Name String(50), no P_Brand
    LendLines,
    LendReturnLines,
    LendSaleLines,
    BundleLines,
    StocktakeLines,
    OpenStocktakeHeader,
    StocktakeList,
    DeskLines,        // the front desk's sheet lines: + Useful_Life (the part type)
    DeskTempHeader,   // the temporary header + InvoiceNO (the sheet's telephone)
};

const QList<FieldDef>& packetFields(PacketLayout layout);

// Steps 1 to 3 of every InsertData: closed, created empty from the layout, one row appended,
// `values` set by name (without regard to case; a name the layout lacks throws DataSetError),
// every other field empty, 0 or false except DD_ID and zt of the document headers, which stay
// null; then posted. Nothing of an earlier call survives. Money goes in as Currency: a float
// field of the layout takes its amount there, a currency field the amount itself.
void buildHeader(DataSet& header, PacketLayout layout, const QHash<QString, Value>& values);

// An empty line data set of the layout.
void createLines(DataSet& lines, PacketLayout layout);

// A line's amount from its price (dj), quantity (sl) and discount (dzl, 1 when null), by the one
// line rule the server checks the due with (pricing::lineAmount). Zero when beyond what money
// holds: the server refuses such a line with its own message.
Currency lineAmount(const Value& dj, const Value& sl, const Value& dzl = Value());
// The same of the current line of a line set; without `discounted` (the purchase side and the
// stock documents, whose lines carry no discount) dzl is not read.
Currency lineAmountOf(const DataSet& lines, bool discounted = true);
// zje of the current line, which is in edit, set to lineAmountOf.
void setLineAmount(DataSet& lines, bool discounted = true);
// The sum of the lines' zje: a document's due as the server adds it up. Zero without zje.
Currency linesTotal(const DataSet& lines);

enum class FormKind {
    Sale,
    SalesReturn,
    Exchange,
    PurchaseReceipt,
    PurchaseReturn,
    SalesOrder,
    PurchaseOrder,
    Loss,
    Overage,
    Transfer,
    Lending,
    LendReturn,
    LendToSale,
    Bundle,
    Split,
    Stocktake,
    StockAlarm,
};

// Whether the form's InsertData normalises serial lines (yzCDS_Ch) before sending.
bool normalisesSerials(FormKind form);

// Step 4 of InsertData: the serial lines normalised where the form does so.
void prepareLines(FormKind form, DataSet& lines);

// The packets as they travel: the line packet before the header, except the exchange, whose
// header goes first, then the goods taken back, then the goods given out.
std::vector<rpc::Variant> packetsInWireOrder(FormKind form, const DataSet& header, const DataSet& lines,
                                             const DataSet* issuedLines = nullptr);

}   // namespace qm::docs
