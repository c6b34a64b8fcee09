// The packet layouts the document forms send and the header builder they share.
#include "core/docs/DocumentPackets.h"
#include "platform/dataset/PacketCodec.h"
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::docs;

namespace {

// Indexes in the cases are zero-based, so the last field of a 20-field layout stands at 19. A
// field inserted or removed ahead of a checked one shifts it and fails its case, even where the
// total is put right in the table.
TEST(DocumentPackets, LayoutsHaveTheirFieldsInOrder)
{
    struct Case {
        PacketLayout layout;
        int count;
        int at;
        const char* name;
        FieldType type;
    };
    const Case cases[] = {
        {PacketLayout::DocumentHeader, 20, 18, "InvoiceNO", FieldType::String},
        {PacketLayout::DocumentHeader, 20, 11, "yfje", FieldType::Float},
        {PacketLayout::SaleHeader, 24, 21, "kdje", FieldType::Currency},
        {PacketLayout::ReturnHeader, 21, 19, "TH_ID", FieldType::String},
        {PacketLayout::TransferHeader, 21, 19, "ckmc1", FieldType::String},
        {PacketLayout::ExchangeHeader, 22, 3, "ckmc_t", FieldType::String},
        {PacketLayout::ExchangeHeader, 22, 5, "ckmc", FieldType::String},
        {PacketLayout::BundleHeader, 28, 26, "dzl", FieldType::Float},
        // Every document header ends in the form's save key, read by name.
        {PacketLayout::DocumentHeader, 20, 19, "Save_Key", FieldType::String},
        {PacketLayout::SaleHeader, 24, 23, "Save_Key", FieldType::String},
        {PacketLayout::ExchangeHeader, 22, 21, "Save_Key", FieldType::String},
        {PacketLayout::BundleHeader, 28, 27, "Save_Key", FieldType::String},
        {PacketLayout::TempHeader, 14, 12, "zt", FieldType::Integer},
        {PacketLayout::OrderHeader, 14, 13, "yfje", FieldType::Currency},
        {PacketLayout::Lines, 14, 13, "P_Brand", FieldType::String},
        {PacketLayout::ExchangeLines, 13, 12, "Kc_SP", FieldType::Integer},
        {PacketLayout::PurchaseOrderLines, 12, 11, "P_Brand", FieldType::String},
        {PacketLayout::StockAlarmLines, 13, 12, "Kc_SP", FieldType::Integer},
        {PacketLayout::LendLines, 13, 12, "zje", FieldType::Currency},
        {PacketLayout::LendReturnLines, 13, 9, "bh", FieldType::Integer},
        {PacketLayout::LendSaleLines, 14, 11, "zje", FieldType::Currency},
        {PacketLayout::BundleLines, 19, 16, "ckmc", FieldType::String},
        {PacketLayout::StocktakeLines, 11, 3, "pdsl", FieldType::Float},
        {PacketLayout::OpenStocktakeHeader, 7, 5, "PDZT", FieldType::Integer},
        {PacketLayout::StocktakeList, 15, 11, "zt", FieldType::Boolean},
    };
    for (const Case& c : cases) {
        const QList<FieldDef>& f = packetFields(c.layout);
        // The size is asserted before f is indexed, so a layout that has become too short ends the
        // test here instead of being read past its end. The cases after it are then not checked.
        ASSERT_EQ(f.size(), c.count) << c.name;
        EXPECT_EQ(f[c.at].name, QString::fromLatin1(c.name));
        EXPECT_EQ(f[c.at].type, c.type) << c.name;
    }
    // Both layouts are read at the same position, the second field, but allow different lengths
    // there: 50 for a sales order line, 200 for a document line.
    EXPECT_EQ(packetFields(PacketLayout::SalesOrderLines)[1].size, 50);
    EXPECT_EQ(packetFields(PacketLayout::Lines)[1].size, 200);
}

// A field that is not handed over still travels. DD_ID and zt go as null, the others checked here
// as the empty value of their type: an empty string, zero or false.
TEST(DocumentPackets, HeaderIsOneRowWithNullDdIdAndZt)
{
    DataSet h;
    buildHeader(h, PacketLayout::SaleHeader, {{"ghs_id", "K0002"}, {"yfje", 10.5}, {"old_id", "CK1"}});
    // Field names match whatever their letter case, as GHS_ID fills ghs_id. This call leaves out
    // yfje and old_id, so the 10.5 and CK1 of the first call would show up below if the header
    // were not built afresh.
    buildHeader(h, PacketLayout::SaleHeader, {{"GHS_ID", "K0001"}, {"rq", "2026-12-16"}});   // a second save
    const PacketContent p = PacketCodec::decode(h.data());
    ASSERT_EQ(p.rows.size(), 1u);
    // Looks a field up by its exact name in the decoded packet, not in the data set, so the checks
    // see what the packet carries. A name that is not there gives the string "missing", which
    // fails the null and empty-string checks instead of passing as an unset field.
    auto at = [&](const char* name) {
        for (int i = 0; i < p.fields.size(); ++i)
            if (p.fields[i].name == QLatin1String(name)) return p.rows[0][size_t(i)];
        return Value(QStringLiteral("missing"));
    };
    EXPECT_EQ(at("ghs_id").toString(), "K0001");
    EXPECT_TRUE(at("DD_ID").isNull());
    EXPECT_TRUE(at("zt").isNull());
    EXPECT_EQ(at("old_id").kind(), Value::Kind::String);   // nothing of the first save survives
    EXPECT_EQ(at("old_id").toString(), "");
    EXPECT_EQ(at("yfje").toDouble(), 0);
    // Zero alone would not tell an amount of zero from no amount, so the field is also checked for
    // not being null.
    EXPECT_FALSE(at("yfje").isNull());
    EXPECT_FALSE(at("Print").toBool());
    EXPECT_EQ(at("kdje").toCurrency(), Currency());

    DataSet t;
    // Null is only the default for zt and DD_ID: values that are handed over take its place.
    buildHeader(t, PacketLayout::TempHeader, {{"zt", 4}, {"DD_ID", "XD1"}});
    EXPECT_EQ(t.fieldByName("zt").asInteger(), 4);
    EXPECT_EQ(t.fieldByName("DD_ID").asString(), "XD1");
    // TH_ID has no place in the TempHeader layout. A name the layout lacks throws instead of being
    // dropped unnoticed.
    EXPECT_THROW(buildHeader(t, PacketLayout::TempHeader, {{"TH_ID", "x"}}), DataSetError);
}

// The forms hand their money over as Currency; each field travels in the type its layout
// gives it: the document header's amounts as floats, the courier fee and an order's deposit as
// currency, to the ten-thousandth.
TEST(DocumentPackets, MoneyGoesInAsCurrencyAndTravelsInTheFieldsType)
{
    const Currency due = Currency::fromRaw(12345678900);   // 1234567.89
    const Currency paidBack = -Currency::fromRaw(100);     // -0.01
    DataSet h;
    // Raw money counts ten-thousandths, so 125000 is 12.5. Of the three amounts only kdje is a
    // currency field in this layout; yfje and yfk are floats and have to be converted on the way
    // in.
    buildHeader(h, PacketLayout::SaleHeader, {{"yfje", due}, {"yfk", paidBack}, {"kdje", Currency::fromRaw(125000)}});
    const PacketContent p = PacketCodec::decode(h.data());
    auto at = [&](const char* name) {
        for (int i = 0; i < p.fields.size(); ++i)
            if (p.fields[i].name == QLatin1String(name)) return p.rows[0][size_t(i)];
        return Value(QStringLiteral("missing"));
    };
    // The kind is checked apart from the number, because the number alone would not show which
    // type the field travelled in.
    EXPECT_EQ(at("yfje").kind(), Value::Kind::Float);
    EXPECT_EQ(at("yfje").toDouble(), 1234567.89);
    EXPECT_EQ(at("yfk").toDouble(), -0.01);
    EXPECT_EQ(at("kdje").kind(), Value::Kind::Currency);
    EXPECT_EQ(at("kdje").toCurrency(), Currency::fromRaw(125000));

    DataSet order;
    // The same yfje that is a float in the sale header is a currency field in the order header, so
    // the layout decides the type, not the field's name.
    buildHeader(order, PacketLayout::OrderHeader, {{"yfje", due}});
    EXPECT_EQ(order.fieldByName("yfje").asCurrency(), due);
}

// The line has a serial number and quantity 3 at 100 with a rate of 0.9, which makes 270. A form
// that normalises turns it into quantity 1 and 1 * 100 * 0.9 = 90; with another form both figures
// stay.
TEST(DocumentPackets, SerialLinesNormalisedByTheFormsThatDoSo)
{
    for (FormKind form : {FormKind::Sale, FormKind::PurchaseOrder, FormKind::Transfer, FormKind::Stocktake,
                          FormKind::Bundle, FormKind::Split, FormKind::StockAlarm, FormKind::LendReturn}) {
        DataSet lines;
        createLines(lines, PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", "00002");
        lines.setValue("ch", "SN1");
        lines.setValue("dj", 100.0);
        lines.setValue("sl", 3.0);
        lines.setValue("dzl", 0.9);
        lines.setValue("zje", 270.0);
        lines.post();
        prepareLines(form, lines);
        // Values are read from the current row, so the cursor is set on the line again, wherever
        // prepareLines left it.
        lines.first();
        // The expected figures follow normalisesSerials itself, so the loop shows that
        // prepareLines agrees with it for these forms. The two checks after the loop fix the
        // answer for one form of each sort.
        const bool normalised = normalisesSerials(form);
        EXPECT_EQ(lines.fieldByName("sl").asFloat(), normalised ? 1 : 3) << int(form);
        EXPECT_EQ(lines.fieldByName("zje").asFloat(), normalised ? 90 : 270) << int(form);
    }
    EXPECT_FALSE(normalisesSerials(FormKind::PurchaseOrder));
    EXPECT_TRUE(normalisesSerials(FormKind::Lending));
}

TEST(DocumentPackets, LinesTravelBeforeTheHeaderExceptOnAnExchange)
{
    // The three data sets get different layouts, so their packets differ even without rows and a
    // swapped order cannot pass the comparisons.
    DataSet h, taken, issued;
    buildHeader(h, PacketLayout::DocumentHeader, {});
    createLines(taken, PacketLayout::ExchangeLines);
    createLines(issued, PacketLayout::Lines);
    const auto sale = packetsInWireOrder(FormKind::Sale, h, taken);
    ASSERT_EQ(sale.size(), 2u);
    EXPECT_EQ(sale[0].packetBytes(), taken.data());
    EXPECT_EQ(sale[1].packetBytes(), h.data());
    // An exchange has two sets of lines, the second passed by pointer because the other forms have
    // none. The header goes first, then the goods taken back, then those issued.
    const auto exchange = packetsInWireOrder(FormKind::Exchange, h, taken, &issued);
    ASSERT_EQ(exchange.size(), 3u);
    EXPECT_EQ(exchange[0].packetBytes(), h.data());
    EXPECT_EQ(exchange[1].packetBytes(), taken.data());
    EXPECT_EQ(exchange[2].packetBytes(), issued.data());
}

}   // namespace
