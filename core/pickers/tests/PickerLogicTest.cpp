// The pickers' arithmetic, serial lists and line write-back, without a window or a server.
#include "core/pickers/PickerLogic.h"
#include "core/pricing/Pricing.h"
#include "platform/dataset/DataSet.h"
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::pickers;

namespace {

// Checks picker logic on in-memory DataSet objects, mostly in fresh lists built by small helpers.
// Serial lists come in two forms: a plain one filled through addSerial or addSerials, and one with
// a tick column that quick selection, scanning and price spreading work on. The write-back tests
// build a one-row document line, apply an edit result to it and read the fields back. Amounts are
// also compared with the pricing module's own calculation.
QStringList serials(DataSet& list)
{
    QStringList out;
    for (const SerialRow& r : serialRows(list, false)) out << r.ch;
    return out;
}

// Builds the form of the list that has the tick column xz. Rows are appended, so they stand in the
// order given, and the cursor ends on the first one.
void tickList(DataSet& list, const QStringList& chs)
{
    createSerialList(list, true);
    for (const QString& ch : chs) {
        list.append();
        list.setValue(QStringLiteral("ch"), ch);
        list.setValue(QStringLiteral("dj"), Currency::fromInt(100));
        list.setValue(QStringLiteral("xz"), false);
        list.post();
    }
    list.first();
}

TEST(LineEntry, LargestEntry)
{
    // The limit is inclusive: 999,999,999 still passes and the next whole number is refused.
    EXPECT_FALSE(tooLarge(999999999));
    EXPECT_TRUE(tooLarge(1000000000));
}

TEST(SerialEntry, RefusesEmptyAndRepeatedSerialsAndInsertsAtTheTop)
{
    DataSet list;
    createSerialList(list, false);
    const Currency dj = Currency::fromInt(50);
    // Blanks are trimmed before the check, so two spaces count as no serial.
    EXPECT_EQ(addSerial(list, QStringLiteral("  "), dj, {}, {}), SerialAdded::Empty);
    EXPECT_EQ(addSerial(list, QStringLiteral(" SN1 "), dj, QStringLiteral("黑色"), QStringLiteral("[内存]")),
              SerialAdded::Added);
    EXPECT_EQ(addSerial(list, QStringLiteral("SN2"), dj, {}, {}), SerialAdded::Added);
    EXPECT_EQ(addSerial(list, QStringLiteral("sn1"), dj, {}, {}), SerialAdded::Duplicate) << "letter case aside";
    // The newest serial comes first, and the refused entries left no row behind.
    EXPECT_EQ(serials(list), (QStringList{QStringLiteral("SN2"), QStringLiteral("SN1")}));
    // Index 1 is the older SN1, stored without its surrounding blanks and with its own price,
    // colour and configuration.
    EXPECT_EQ(serialRows(list, false)[1],
              (SerialRow{QStringLiteral("SN1"), dj, QStringLiteral("黑色"), QStringLiteral("[内存]")}));
}

TEST(SerialEntry, BatchSkipsBlankAndKnownLinesAndAddsARepeatOnce)
{
    DataSet list;
    createSerialList(list, false);
    addSerial(list, QStringLiteral("A1"), Currency(), {}, {});
    // Of the five lines, the blank one, the already listed A1 and the second B1 drop out. B1 and
    // B2 go in, which makes three rows with A1.
    const int added = addSerials(list, QStringLiteral("B1\r\n\r\n  A1 \nB2\nB1\n"), Currency::fromInt(9),
                                 QStringLiteral("白色"), {});
    EXPECT_EQ(added, 2);
    EXPECT_EQ(list.recordCount(), 3);
    // A trailing line break opens no further line, while a blank line in the middle does count.
    EXPECT_EQ(textLines(QStringLiteral("a\nb\n")).size(), 2);
    EXPECT_EQ(textLines(QStringLiteral("a\n\nb")).size(), 3);
    EXPECT_EQ(serialCountText(3), QStringLiteral("共3个序列号"));
}

TEST(SerialEntry, ConfigurationIsCutToTheLinesHundredCharacters)
{
    DataSet list;
    createSerialList(list, false);
    // The text is 152 characters long, so the cut keeps the opening bracket and 99 characters and
    // loses the closing bracket.
    const QString longText = QLatin1Char('[') + QString(150, QChar(u'内')) + QLatin1Char(']');
    addSerial(list, QStringLiteral("S"), Currency(), {}, longText);
    EXPECT_EQ(serialRows(list, false)[0].pz, longText.left(100));
}

TEST(TickList, QuickSelectionNarrowsAndTicksASingleMatch)
{
    DataSet list;
    tickList(list, {QStringLiteral("AB-100"), QStringLiteral("AB-200"), QStringLiteral("CD-300")});
    // The return value is the number of ticks in the whole list, not the number of matches: two
    // rows match here and it is 0.
    EXPECT_EQ(quickSelect(list, QStringLiteral("AB")), 0);
    EXPECT_EQ(list.recordCount(), 2) << "several matches only narrow the list";
    // The search text is trimmed and may match inside a serial, as 300 does in CD-300.
    EXPECT_EQ(quickSelect(list, QStringLiteral(" 300 ")), 1);
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_TRUE(list.value(QStringLiteral("xz")).toBool());
    // The tick stays when the list narrows to other rows, and the rows are read whole.
    EXPECT_EQ(quickSelect(list, QStringLiteral("AB")), 1);
    EXPECT_EQ(tickedSerials(list), QStringList{QStringLiteral("CD-300")});
    clearQuickSelect(list);
    EXPECT_EQ(list.recordCount(), 3);
    // With true, serialRows gives the ticked rows only, here one of three.
    EXPECT_EQ(serialRows(list, true).size(), 1u);
    EXPECT_EQ(quickSelect(list, QString()), 1);
    EXPECT_EQ(list.recordCount(), 3) << "an empty text shows every row";
}

TEST(TickList, ScannedLinesTickInOrderAndStopAtTheFirstUnknownOrBlankLine)
{
    struct Case {
        const char* name;
        QStringList lines;
        // Zero-based index of the line that stopped the scan, or no value when every line was
        // ticked.
        std::optional<int> stop;
        QStringList ticked;
    };
    const Case cases[] = {
        {"both known",
         {QStringLiteral("S1"), QStringLiteral(" S3 ")},
         std::nullopt,
         {QStringLiteral("S1"), QStringLiteral("S3")}},
        {"unknown keeps earlier ticks",
         {QStringLiteral("S2"), QStringLiteral("X9"), QStringLiteral("S3")},
         1,
         {QStringLiteral("S2")}},
        {"blank line", {QStringLiteral("S1"), QStringLiteral(""), QStringLiteral("S2")}, 1, {QStringLiteral("S1")}},
    };
    for (const Case& c : cases) {
        DataSet list;
        tickList(list, {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
        quickSelect(list, QStringLiteral("S2"));   // a quick selection in place is cleared first
        // The quick selection left S2 as its single match and ticked it. That tick is taken off by
        // hand so the expected ticks can come only from the scan.
        list.first();
        list.edit();
        list.setValue(QStringLiteral("xz"), false);
        list.post();
        // With S2, X9, S3 the scan stops at index 1, so S3 stays unticked although it is in the
        // list.
        EXPECT_EQ(tickScanned(list, c.lines), c.stop) << c.name;
        EXPECT_EQ(tickedSerials(list), c.ticked) << c.name;
    }
    EXPECT_EQ(unknownSerialText(QStringLiteral("X9")), QStringLiteral("序列号[X9]不存在，请重新输入！"));
}

TEST(TickList, PriceSpreadsToEveryRowRoundedAndTheCursorStays)
{
    DataSet list;
    tickList(list, {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    // The cursor starts on the middle row, so a pass over the rows that failed to restore it would
    // show.
    list.setRecNo(2);
    setAllPrices(list, *Currency::parse("88.5"));
    EXPECT_EQ(list.recNo(), 2);
    for (const SerialRow& r : serialRows(list, false)) EXPECT_EQ(r.dj, *Currency::parse("88.5"));
    tickAll(list, true);
    EXPECT_EQ(tickedCount(list), 3);
    tickAll(list, false);
    EXPECT_EQ(tickedCount(list), 0);
}

// A document line as the document forms keep it.
void documentLine(DataSet& lines, bool withSerialFields)
{
    for (const char* f : {"p_id", "bz"}) lines.addFieldDef(QString::fromLatin1(f), FieldType::String, 100);
    // Leaving these fields out gives a line on which the write-back must manage without ch, ys and
    // pz.
    if (withSerialFields)
        for (const char* f : {"ch", "ys", "pz"}) lines.addFieldDef(QString::fromLatin1(f), FieldType::String, 100);
    for (const char* f : {"dj", "sl", "dzl", "zje"}) lines.addFieldDef(QString::fromLatin1(f), FieldType::Float);
    lines.createDataSet();
    lines.append();
    lines.setValue(QStringLiteral("p_id"), QStringLiteral("00001"));
    lines.setValue(QStringLiteral("bz"), QStringLiteral("old"));
    if (withSerialFields) lines.setValue(QStringLiteral("ch"), QStringLiteral("OLD-SN"));
    // Price 50, quantity 1 and amount 50 differ from the edit applied later, so an untouched field
    // can be told from a written one.
    lines.setValue(QStringLiteral("dj"), 50.0);
    lines.setValue(QStringLiteral("sl"), 1.0);
    lines.setValue(QStringLiteral("dzl"), 1.0);
    lines.setValue(QStringLiteral("zje"), 50.0);
    lines.post();
}

TEST(ApplyLineEdit, WritesWhatEachLineKindTakes)
{
    LineEditResult r;
    r.dj = Currency::fromInt(100);
    r.dzl = 0.8;
    r.sl = 2;
    r.bz = QStringLiteral("new");
    r.ch = QStringLiteral("NEW-SN");
    r.ys = QStringLiteral("黑色");
    r.pz = QString(120, QLatin1Char('x'));
    struct Case {
        const char* name;
        LineKind kind;
        bool serialFields;
        double dj, dzl, zje;
        // Null for a line without serial fields, which skips the serial checks below.
        const char* ch;
    };
    // Sales gives 100 × 2 × 0.8 = 160. Purchase leaves the discount at 1 and gives 200. Lending
    // keeps amount 50 although the quantity becomes 2, and transfer works out 50 × 2 = 100 from
    // its old price.
    const Case cases[] = {
        {"sales", LineKind::Sales, true, 100, 0.8, 160, "NEW-SN"},
        {"purchase", LineKind::Purchase, true, 100, 1, 200, "NEW-SN"},
        {"purchase without serial fields", LineKind::Purchase, false, 100, 1, 200, nullptr},
        {"lending: quantity and remark only", LineKind::Lending, true, 50, 1, 50, "OLD-SN"},
        {"transfer keeps its price", LineKind::Transfer, true, 50, 1, 100, "NEW-SN"},
    };
    for (const Case& c : cases) {
        DataSet lines;
        documentLine(lines, c.serialFields);
        applyLineEdit(lines, r, c.kind);
        // Back in Browse means the write-back has posted its edit.
        EXPECT_EQ(lines.state(), DataSet::State::Browse) << c.name;
        EXPECT_EQ(lines.value(QStringLiteral("sl")).toDouble(), 2) << c.name;
        EXPECT_EQ(lines.value(QStringLiteral("bz")).toString(), QStringLiteral("new")) << c.name;
        EXPECT_EQ(lines.value(QStringLiteral("dj")).toDouble(), c.dj) << c.name;
        EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("dzl")).toDouble(), c.dzl) << c.name;
        EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("zje")).toDouble(), c.zje) << c.name;
        if (c.ch) {
            EXPECT_EQ(lines.value(QStringLiteral("ch")).toString(), QString::fromLatin1(c.ch)) << c.name;
            // Lending does not write the configuration, so only the other kinds show the 120
            // characters cut to 100.
            if (c.kind != LineKind::Lending) {
                EXPECT_EQ(lines.value(QStringLiteral("pz")).toString().size(), 100) << c.name;
            }
        }
    }
}

// The amount the line editor writes back is the one the server adds up for the due.
TEST(ApplyLineEdit, AmountIsTheServersLineAmount)
{
    // Quantity times price comes first and rounding last: 94.35 × 3 = 283.05, times 0.559 is
    // 158.22495, stored as 158.2250. Likewise 1.05 × 5 × 0.559 = 2.93475 becomes 2.9348.
    const struct {
        const char* name;
        const char* price;
        double dzl, sl;
        const char* zje;
    } cases[] = {
        {"discount 0.8", "100", 0.8, 2, "160"},
        {"fractional quantity", "12.35", 1, 3.3, "40.755"},
        // Price times discount first, each product rounded, gave 158.2251 and 2.9350.
        {"three at 94.35 less 44.1%", "94.35", 0.559, 3, "158.225"},
        {"five at 1.05 less 44.1%", "1.05", 0.559, 5, "2.9348"},
        // Beyond the money range: no amount, the save refuses the entry that caused it.
        {"beyond the money range", "999999999", 1, 999999999, "0"},
    };
    for (const auto& c : cases) {
        DataSet lines;
        documentLine(lines, true);
        LineEditResult r;
        r.dj = *Currency::parse(QString::fromLatin1(c.price));
        r.dzl = c.dzl;
        r.sl = c.sl;
        applyLineEdit(lines, r, LineKind::Sales);
        // Compared as Currency, so a difference in the fourth decimal fails the test.
        EXPECT_EQ(lines.value(QStringLiteral("zje")).toCurrency(), *Currency::parse(QString::fromLatin1(c.zje)))
            << c.name;
        // When pricing gives no amount the expected value is zero, which matches the last case.
        EXPECT_EQ(lines.value(QStringLiteral("zje")).toCurrency(),
                  pricing::lineAmount(r.dj, r.sl, r.dzl).value_or(Currency()))
            << c.name;
    }
}

}   // namespace
