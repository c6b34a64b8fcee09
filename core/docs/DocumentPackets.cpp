/*
 * Keeps the field layouts of the packets and builds data sets from them. layoutOf composes each
 * layout from shared pieces, packetFields holds the finished lists, and createLines turns one into
 * an empty data set, which buildHeader then gives its single row. The amount helpers work out and
 * add up zje on the line sets in Currency. On the way out prepareLines has to run before
 * packetsInWireOrder, which packs the lines as they stand at that moment.
 */
#include "core/docs/DocumentPackets.h"
#include "core/docs/SerialNumbers.h"
#include "core/pricing/Pricing.h"

#include <stdexcept>

namespace qm::docs {

namespace {

using T = FieldType;

// Just the string helper takes a size; the other four pass 0.
FieldDef S(const char* name, int size) { return {QString::fromLatin1(name), T::String, size}; }
FieldDef F(const char* name) { return {QString::fromLatin1(name), T::Float, 0}; }
FieldDef C(const char* name) { return {QString::fromLatin1(name), T::Currency, 0}; }
FieldDef I(const char* name) { return {QString::fromLatin1(name), T::Integer, 0}; }
FieldDef B(const char* name) { return {QString::fromLatin1(name), T::Boolean, 0}; }

// Kept apart from the rest of the base because the exchange header puts its two extra fields
// straight after rq.
QList<FieldDef> baseHeaderBefore()   // fields 1-3
{
    return {S("ghs_id", 20), S("Ghs_Name", 200), S("rq", 20)};
}

QList<FieldDef> baseHeaderAfter()   // fields 4-19
{
    return {S("ckmc", 50), S("ygmc", 50),   S("fkfs", 50), S("bz", 200),      S("U_name", 20), S("Chain_ID", 20),
            S("u_id", 20), S("old_id", 20), F("yfje"),     F("sfje"),         F("yhje"),       F("yfk"),
            B("Print"),    S("DD_ID", 20),  I("zt"),       S("InvoiceNO", 50)};
}

// The form's save key of the document, read by name (older packets lack it).
FieldDef saveKey() { return S("Save_Key", 50); }

// The save key goes after the added fields, so a plain document header has 19 base fields and
// Save_Key, 20 in all, and a sale header with its four extras has 24.
QList<FieldDef> header(const QList<FieldDef>& added)
{
    return baseHeaderBefore() + baseHeaderAfter() + added + QList<FieldDef>{saveKey()};
}

// The first eleven fields are common to these layouts. The flags append p_gn, Kc_SP and P_Brand in
// that order, so leaving one out moves the later ones up: on a purchase order line P_Brand is the
// twelfth field, on a full line the fourteenth.
QList<FieldDef> lines(int nameSize, bool function, bool stocked, bool brand)
{
    QList<FieldDef> f = {S("P_ID", 50),     S("P_Name", nameSize), S("ys", 50), S("ch", 50),
                         S("T_P_Unit", 20), S("pz", 100),          F("dj"),     F("sl"),
                         F("zje"),          S("bz", 150),          F("dzl")};
    if (function) f << S("p_gn", 50);
    if (stocked) f << I("Kc_SP");
    if (brand) f << S("P_Brand", 50);
    return f;
}

QList<FieldDef> layoutOf(PacketLayout l)
{
    // There is no default, so a compiler with switch warnings on can point out a layout that was
    // added to the enum without a case here.
    switch (l) {
    case PacketLayout::DocumentHeader:
        return header({});
    case PacketLayout::SaleHeader:
        return header({S("HK_Date_Time", 20), S("Kdmc", 50), C("kdje"), S("kddh", 20)});
    case PacketLayout::ReturnHeader:
        return header({S("TH_ID", 20)});
    case PacketLayout::TransferHeader:
        return header({S("ckmc1", 50)});
    case PacketLayout::ExchangeHeader:
        return baseHeaderBefore() + QList<FieldDef>{S("ckmc_t", 50), S("ckmc_s", 50)} + baseHeaderAfter()
            + QList<FieldDef>{saveKey()};
    case PacketLayout::BundleHeader:
        return header(
            {B("Save_zt"), S("p_id", 20), S("T_P_Unit", 50), F("sl"), F("dj"), S("ch", 20), S("ys", 20), F("dzl")});
    case PacketLayout::TempHeader:
    // Written out in full because the order differs from the base header: Print follows u_id, and
    // old_id comes after zt. Neither layout has the amount fields or Save_Key.
    case PacketLayout::DeskTempHeader: {
        QList<FieldDef> f{S("Ghs_id", 20), S("Ghs_Name", 200), S("rq", 20),     S("ckmc", 50),     S("ygmc", 50),
                          S("fkfs", 50),   S("bz", 200),       S("U_name", 20), S("Chain_ID", 20), S("u_id", 20),
                          B("Print"),      S("DD_ID", 20),     I("zt"),         S("old_id", 20)};
        if (l == PacketLayout::DeskTempHeader) f << S("InvoiceNO", 50);
        return f;
    }
    case PacketLayout::OrderHeader:
        // yfje is Currency here but Float in the document headers, and there is no Save_Key.
        return {S("Ghs_id", 20), S("Ghs_Name", 200), S("rq", 20),     S("ckmc", 50),     S("ygmc", 50),
                S("fkfs", 50),   S("bz", 200),       S("U_name", 20), S("Chain_ID", 20), S("u_id", 20),
                S("old_id", 20), B("Print"),         S("JhRQ", 20),   C("yfje")};
    case PacketLayout::Lines:
        return lines(200, true, true, true);
    case PacketLayout::DeskLines:
        return lines(50, true, true, false) + QList<FieldDef>{S("Useful_Life", 50)};
    case PacketLayout::ExchangeLines:
        return lines(200, true, true, false);
    case PacketLayout::SalesOrderLines:
        return lines(50, true, true, true);
    case PacketLayout::PurchaseOrderLines:
        return lines(50, false, false, true);
    case PacketLayout::StockAlarmLines:
        return lines(50, true, true, false);
    case PacketLayout::LendLines:
        // The three lending layouts share their first nine fields and differ in the order of the
        // rest, so a field index taken from one of them does not hold for the others.
        return {S("P_id", 50), S("p_name", 50), S("ys", 20), S("ch", 50), S("P_Unit", 20), F("sl"), S("bz", 100),
                S("PZ", 150),  S("gn", 150),    I("Kc_SP"),  C("dj"),     F("dzl"),        C("zje")};
    case PacketLayout::LendReturnLines:
        // This layout has no zje, so linesTotal answers zero for it.
        return {S("P_id", 50), S("p_name", 50), S("ys", 20), S("ch", 50), S("P_Unit", 20), F("sl"), S("bz", 100),
                S("PZ", 150),  S("gn", 150),    I("bh"),     F("dzl"),    I("Kc_SP"),      C("dj")};
    case PacketLayout::LendSaleLines:
        return {S("P_id", 50), S("p_name", 50), S("ys", 20), S("ch", 50), S("P_Unit", 20), F("sl"),  S("bz", 100),
                S("PZ", 150),  S("gn", 150),    I("bh"),     C("dj"),     C("zje"),        F("dzl"), I("Kc_SP")};
    case PacketLayout::BundleLines:
        return {S("P_ID", 50),
                S("P_Name", 50),
                S("T_P_Unit", 50),
                S("T_P_Tm", 20),
                F("dj"),
                F("sl"),
                F("zje"),
                S("bz", 150),
                F("dzl"),
                S("P_Type", 50),
                S("P_Brand", 50),
                S("P_Address", 100),
                S("Useful_Life", 20),
                I("Kc_SP"),
                F("zsl"),
                F("Part_SL"),
                S("ckmc", 50),
                S("ch", 50),
                S("ys", 20)};
    case PacketLayout::StocktakeLines:
        return {S("P_ID", 20), F("kcsl"), C("dj"),     F("pdsl"),   S("ch", 50), S("bz", 50),
                I("Kc_SP"),    C("kccb"), S("dw", 20), S("ys", 20), F("dzl")};
    case PacketLayout::OpenStocktakeHeader:
        return {S("rq", 20),       S("w_name", 50), S("Personnel_Name", 50), S("U_name", 20),
                S("Chain_ID", 20), I("PDZT"),       S("pd_id", 20)};
    case PacketLayout::StocktakeList:
        return {S("spid", 20), S("spmc", 50), S("dw", 20), S("lx", 50), F("kcsl"),
                C("dj"),       C("kcze"),     F("pdsl"),   F("yksl"),   C("ykje"),
                S("ch", 50),   B("zt"),       S("jm", 50), S("tm", 20), S("ggxh", 50)};
    }
    // Reached just for a value that is none of the enumerators.
    return {};
}

// Picks the headers in which buildHeader leaves DD_ID and zt null. The temporary headers are not
// among them: there DD_ID becomes an empty string and zt 0. A new document header layout has to be
// listed here as well.
bool isDocumentHeader(PacketLayout l)
{
    switch (l) {
    case PacketLayout::DocumentHeader:
    case PacketLayout::SaleHeader:
    case PacketLayout::ReturnHeader:
    case PacketLayout::TransferHeader:
    case PacketLayout::ExchangeHeader:
    case PacketLayout::BundleHeader:
        return true;
    default:
        return false;
    }
}

// Gives a typed empty value, not null. Types without a case of their own fall to the empty string,
// so a new non-text field type needs a case here.
Value emptyOf(FieldType t)
{
    switch (t) {
    case FieldType::Float:
        return Value(0.0);
    case FieldType::Currency:
        return Value(Currency());
    case FieldType::Integer:
    case FieldType::SmallInt:
        return Value(0);
    case FieldType::Boolean:
        return Value(false);
    default:
        return Value(QString());
    }
}

}   // namespace

// The reference stays valid until the program ends, so callers may hold on to it. The layout is
// used as an index without a range check and must be a declared enumerator.
const QList<FieldDef>& packetFields(PacketLayout layout)
{
    // Built once, on the first call. The entries must stand in the order of the PacketLayout
    // enumerators, because the enumerator's number is the index: Lines is number 8 and has to be
    // the ninth entry. A layout inserted in one place but not the other would shift those after it
    // without any error.
    static const QList<FieldDef> all[] = {
        layoutOf(PacketLayout::DocumentHeader),
        layoutOf(PacketLayout::SaleHeader),
        layoutOf(PacketLayout::ReturnHeader),
        layoutOf(PacketLayout::TransferHeader),
        layoutOf(PacketLayout::ExchangeHeader),
        layoutOf(PacketLayout::BundleHeader),
        layoutOf(PacketLayout::TempHeader),
        layoutOf(PacketLayout::OrderHeader),
        layoutOf(PacketLayout::Lines),
        layoutOf(PacketLayout::ExchangeLines),
        layoutOf(PacketLayout::SalesOrderLines),
        layoutOf(PacketLayout::PurchaseOrderLines),
        layoutOf(PacketLayout::StockAlarmLines),
        layoutOf(PacketLayout::LendLines),
        layoutOf(PacketLayout::LendReturnLines),
        layoutOf(PacketLayout::LendSaleLines),
        layoutOf(PacketLayout::BundleLines),
        layoutOf(PacketLayout::StocktakeLines),
        layoutOf(PacketLayout::OpenStocktakeHeader),
        layoutOf(PacketLayout::StocktakeList),
        layoutOf(PacketLayout::DeskLines),
        layoutOf(PacketLayout::DeskTempHeader),
    };
    return all[int(layout)];
}

// Serves headers too, as buildHeader starts from it. Closing and clearing the definitions first
// lets the same data set be used again, even for another layout, without old rows or fields
// staying behind.
void createLines(DataSet& lines, PacketLayout layout)
{
    lines.close();
    lines.clearFieldDefs();
    for (const FieldDef& f : packetFields(layout)) lines.addFieldDef(f.name, f.type, f.size);
    lines.createDataSet();
}

Currency lineAmount(const Value& dj, const Value& sl, const Value& dzl)
{
    try {
        // An amount the pricing rule gives no value for ends as zero, just like the overflow
        // caught below, so callers need not handle either case.
        return pricing::lineAmount(dj.toCurrency(), sl.toDouble(), dzl.isNull() ? 1.0 : dzl.toDouble())
            .value_or(Currency());
    } catch (const std::overflow_error&) {   // a price beyond what money holds
        return Currency();
    }
}

// Without the discount a null value is passed on, which lineAmount counts as 1, so a dzl that is
// present in the lines has no effect.
Currency lineAmountOf(const DataSet& lines, bool discounted)
{
    return lineAmount(lines.valueIfAny(QStringLiteral("dj")), lines.valueIfAny(QStringLiteral("sl")),
                      discounted ? lines.valueIfAny(QStringLiteral("dzl")) : Value());
}

void setLineAmount(DataSet& lines, bool discounted)
{
    lines.setValue(QStringLiteral("zje"), lineAmountOf(lines, discounted));
}

// Rows are read by index, so the current record does not move and a form can call this in the
// middle of an edit. Each zje is turned into Currency before it is added, which keeps floating
// point out of the sum even where the field is Float: 10.50 and 4.25 give 14.75.
Currency linesTotal(const DataSet& lines)
{
    Currency total;
    const int zje = lines.fieldIndex(QStringLiteral("zje"));
    if (zje < 0) return total;
    for (int r = 0; r < lines.recordCount(); ++r) total += lines.valueAt(r, zje).toCurrency();
    return total;
}

void buildHeader(DataSet& header, PacketLayout layout, const QHash<QString, Value>& values)
{
    createLines(header, layout);
    header.append();
    const bool document = isDocumentHeader(layout);
    for (const FieldDef& f : packetFields(layout)) {
        // Skipped fields keep the null they have from append, so the receiver can tell "not given"
        // from an empty string or 0.
        const bool leftNull = document && (f.name == QLatin1String("DD_ID") || f.name == QLatin1String("zt"));
        if (!leftNull) header.setValue(f.name, emptyOf(f.type));
    }
    // Written after the defaults so that the form's values win. This also covers DD_ID and zt,
    // which stay null just when the form does not pass them.
    for (auto it = values.begin(); it != values.end(); ++it) header.setValue(it.key(), it.value());
    header.post();
}

// Listed by exception: a form kind added later is normalised unless it is named here.
bool normalisesSerials(FormKind form)
{
    switch (form) {
    case FormKind::PurchaseOrder:
    case FormKind::Bundle:
    case FormKind::Split:
    case FormKind::Stocktake:
    case FormKind::StockAlarm:
        return false;
    default:
        return true;
    }
}

// Changes the caller's lines in place.
void prepareLines(FormKind form, DataSet& lines)
{
    if (normalisesSerials(form)) yzCDS_Ch(lines);
}

std::vector<rpc::Variant> packetsInWireOrder(FormKind form, const DataSet& header, const DataSet& lines,
                                             const DataSet* issuedLines)
{
    const rpc::Variant h = rpc::Variant::packet(header.data());
    const rpc::Variant l = rpc::Variant::packet(lines.data());
    // issuedLines counts for the exchange alone. When it is null an empty packet still takes the
    // third place, so an exchange always sends three packets; other forms send two and ignore it.
    if (form == FormKind::Exchange)
        return {h, l, rpc::Variant::packet(issuedLines ? issuedLines->data() : QByteArray())};
    return {l, h};
}

}   // namespace qm::docs
