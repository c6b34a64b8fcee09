#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/types/Format.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

QDateTime day(int y, int m, int d) { return fmt::wallClock(QDate(y, m, d)); }

// The values of one field over the rows in cursor order, as text ("<null>" for null).
QStringList column(DataSet& ds, const QString& name)
{
    QStringList out;
    ControlsDisabled quiet(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        const Value v = ds.value(name);
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
}

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
}

void addRow(DataSet& ds, std::initializer_list<std::pair<const char*, Value>> cells)
{
    ds.append();
    for (const auto& [name, v] : cells) ds.setValue(QString::fromLatin1(name), v);
    ds.post();
}

// Goods lines as a document holds them: code, name, quantity, price, a flag and a date.
class GoodsLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addFieldDef("P_ID", FieldType::String, 10);
        ds.addFieldDef("P_Name", FieldType::String, 6);
        ds.addFieldDef("sl", FieldType::Float);
        ds.addFieldDef("dj", FieldType::Currency);
        ds.addFieldDef("zs", FieldType::Boolean);
        ds.addFieldDef("rq", FieldType::Date);
        ds.createDataSet();
        addRow(ds, {{"P_ID", "A1"}, {"P_Name", "内存"}, {"sl", 2.0}, {"dj", Currency::fromRaw(1999000)}});
        addRow(ds, {{"P_ID", "A2"}, {"P_Name", "主板"}, {"sl", 1.0}, {"dj", Currency::fromRaw(6500000)}});
        addRow(ds, {{"P_ID", "A3"}, {"P_Name", "硬盘"}, {"sl", 4.0}, {"dj", Currency::fromRaw(3000000)}});
    }
    DataSet ds;
};

TEST_F(GoodsLines, FieldsAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(ds.fieldIndex("p_name"), 1);
    EXPECT_EQ(ds.fieldIndex("P_NAME"), 1);
    EXPECT_EQ(ds.fieldIndex("Dj"), 3);
    EXPECT_EQ(ds.fieldIndex("nope"), -1);
    ds.first();
    EXPECT_EQ(ds.fieldByName("p_id").asString(), "A1");
    try {
        ds.fieldByName("kcsl");
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Field 'kcsl' not found");
    }
    EXPECT_EQ(ds.valueIfAny("P_ID").toString(), "A1");   // leniently, a missing field reads null
    EXPECT_TRUE(ds.valueIfAny("kcsl").isNull());
    EXPECT_THROW(ds.addFieldDef("x", FieldType::Integer), DataSetError);   // open data set
}

TEST_F(GoodsLines, AssigningOutsideEditOrInsertThrows)
{
    ds.first();
    try {
        ds.fieldByName("sl").setValue(5.0);
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
    EXPECT_THROW(ds.post(), DataSetError);
    EXPECT_EQ(ds.value("sl"), Value(2.0));
}

TEST_F(GoodsLines, ValuesAreConvertedToTheFieldsType)
{
    ds.first();
    ds.edit();
    struct Case {
        const char* field;
        Value in;
        Value held;
    } cases[] = {
        {"sl", Value("12.5"), Value(12.5)},
        {"sl", Value(3), Value(3.0)},
        {"sl", Value(""), Value()},   // blank text clears a number
        {"dj", Value(2.675), Value(Currency::fromRaw(26750))},
        {"dj", Value("0.00005"), Value(Currency::fromRaw(1))},
        {"zs", Value(1), Value(true)},
        {"zs", Value("False"), Value(false)},
        {"rq", Value("2024-03-05"), Value(day(2024, 3, 5))},
        {"rq", Value("2024-03-05 18:30:00"), Value(day(2024, 3, 5))},   // a Date holds no time
        {"P_ID", Value(42), Value("42")},
        {"P_ID", Value(""), Value("")},                                     // empty text stays text, not null
        {"P_Name", Value("华硕主板套装加内存条"), Value("华硕主板套装")},   // String(6) keeps 6 characters
    };
    for (const auto& c : cases) {
        ds.setValue(c.field, c.in);
        EXPECT_EQ(ds.value(c.field), c.held) << c.field << " <- " << c.in.toString().toStdString();
    }
    const std::pair<const char*, const char*> refused[] = {
        {"sl", "abc"}, {"dj", "1,5"}, {"zs", "maybe"}, {"rq", "2024-02-30"}};
    for (const auto& [field, bad] : refused)
        EXPECT_THROW(ds.setValue(field, Value(bad)), DataSetError) << field << " <- " << bad;
    ds.post();
    // The truncation survives the post.
    EXPECT_EQ(ds.value("P_Name").toString(), "华硕主板套装");
}

TEST(DataSetCursor, EmptySet)
{
    DataSet ds;
    ds.addFieldDef("a", FieldType::Integer);
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    ds.createDataSet();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 0);
    ds.first();
    ds.next();
    ds.last();
    ds.prior();
    ds.setRecNo(3);
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_TRUE(ds.value("a").isNull());
    EXPECT_FALSE(ds.locate("a", Value(1)));
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
    // Edit on an empty set starts a new record.
    ds.edit();
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    ds.setValue("a", 1);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(GoodsLines, WalkingSetsEofAndBof)
{
    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    ds.next();
    ds.next();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.eof());   // on the last row, not past it
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);

    const std::pair<int, int> clamps[] = {{0, 1}, {-5, 1}, {2, 2}, {99, 3}};
    for (const auto& [asked, got] : clamps) {
        ds.setRecNo(asked);
        EXPECT_EQ(ds.recNo(), got) << asked;
        EXPECT_EQ(ds.value("P_ID").toString(), QStringLiteral("A%1").arg(got));
    }
}

TEST_F(GoodsLines, DeleteMovesToTheNextRowOrThePreviousAtTheEnd)
{
    ds.setRecNo(2);
    ds.deleteRecord();
    EXPECT_EQ(ds.value("P_ID").toString(), "A3");
    EXPECT_FALSE(ds.eof());
    ds.deleteRecord();   // the last row
    EXPECT_EQ(ds.value("P_ID").toString(), "A1");
    EXPECT_TRUE(ds.eof());
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof() && ds.bof());
}

// The walk that deletes as it goes: deleting the last row must end the walk, not go on to
// delete the row before it.
TEST_F(GoodsLines, DeletingWalkVisitsEachRowOnce)
{
    struct Case {
        const char* deleteWhen;   // P_ID values to delete
        QStringList left;
    } cases[] = {
        {"A3", list({"A1", "A2"})},
        {"A1A2A3", QStringList()},
        {"A2A3", list({"A1"})},
        {"A1A3", list({"A2"})},
    };
    for (const auto& c : cases) {
        DataSet work;
        work.setData(ds.data());
        int visits = 0;
        work.first();
        while (!work.eof()) {
            ++visits;
            if (QString::fromLatin1(c.deleteWhen).contains(work.value("P_ID").toString())) work.deleteRecord();
            else work.next();
        }
        EXPECT_EQ(column(work, "P_ID"), c.left) << c.deleteWhen;
        EXPECT_EQ(visits, 3) << c.deleteWhen;
    }
}

TEST_F(GoodsLines, EditStates)
{
    // Append while editing posts the edit first.
    ds.first();
    ds.edit();
    ds.setValue("sl", 9.0);
    ds.append();
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    ds.setValue("P_ID", "A4");
    ds.post();
    EXPECT_EQ(column(ds, "sl"), list({"9", "1", "4", "<null>"}));

    // Insert goes before the current row; cancel leaves no trace.
    ds.setRecNo(2);
    ds.insert();
    ds.setValue("P_ID", "A1b");
    ds.post();
    EXPECT_EQ(ds.recNo(), 2);
    ds.setRecNo(3);
    ds.insert();
    ds.setValue("P_ID", "gone");
    ds.cancel();
    EXPECT_EQ(column(ds, "P_ID"), list({"A1", "A1b", "A2", "A3", "A4"}));

    // Cancel of an edit restores; moving the cursor posts it.
    ds.first();
    ds.edit();
    ds.setValue("P_ID", "X");
    ds.cancel();
    EXPECT_EQ(ds.value("P_ID").toString(), "A1");
    ds.edit();
    ds.setValue("P_ID", "Y");
    ds.next();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    ds.first();
    EXPECT_EQ(ds.value("P_ID").toString(), "Y");

    ds.emptyDataSet();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.fieldCount(), 6);
}

TEST(DataSetAutoInc, NumbersNewRecordsLeftNull)
{
    DataSet ds;
    ds.addFieldDef("ID", FieldType::AutoInc);
    ds.addFieldDef("mc", FieldType::String, 10);
    ds.createDataSet();
    addRow(ds, {{"mc", "a"}});
    addRow(ds, {{"mc", "b"}});
    addRow(ds, {{"ID", 10}, {"mc", "c"}});
    addRow(ds, {{"mc", "d"}});
    EXPECT_EQ(column(ds, "ID"), list({"1", "2", "10", "11"}));
    DataSet copy;
    copy.setData(ds.data());
    addRow(copy, {{"mc", "e"}});
    EXPECT_EQ(copy.value("ID"), Value(12));
}

// Keys with nulls and ties: the grid sort "px".
class SortKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addFieldDef("name", FieldType::String, 10);
        ds.addFieldDef("rq", FieldType::String, 10);
        ds.addFieldDef("je", FieldType::Currency);
        ds.addFieldDef("sl", FieldType::Integer);
        ds.createDataSet();
        const struct {
            const char* name;
            Value rq;
            Value je;
            Value sl;
        } rows[] = {
            {"a", "2024-02-01", Value(Currency::fromRaw(500)), 2},
            {"b", Value(), Value(Currency::fromRaw(-100)), 1},
            {"c", "2024-01-15", Value(), 2},
            {"d", "2024-02-01", Value(Currency::fromRaw(500)), 1},
            {"e", "", Value(Currency::fromRaw(30000)), Value()},
            {"f", "2024-01-15", Value(Currency::fromRaw(500)), 2},
        };
        for (const auto& r : rows) addRow(ds, {{"name", r.name}, {"rq", r.rq}, {"je", r.je}, {"sl", r.sl}});
    }
    QStringList order()
    {
        QStringList out;
        for (const QString& s : column(ds, "name")) out << s;
        return out;
    }
    DataSet ds;
};

TEST_F(SortKeys, IndexOrdersNullsFirstAscendingLastDescendingAndKeepsTiesInNaturalOrder)
{
    struct Case {
        const char* fields;
        bool descending;
        QStringList names;
    } cases[] = {
        {"rq", false, list({"b", "e", "c", "f", "a", "d"})},   // null, "", then by text
        {"rq", true, list({"a", "d", "c", "f", "e", "b"})},    // ties a,d and c,f stay in natural order
        {"je", false, list({"c", "b", "a", "d", "f", "e"})},      {"je", true, list({"e", "a", "d", "f", "b", "c"})},
        {"sl;name", false, list({"e", "b", "d", "a", "c", "f"})}, {"SL;RQ", true, list({"a", "c", "f", "d", "b", "e"})},
    };
    for (const auto& c : cases) {
        ds.addIndex("px", c.fields, c.descending);
        ds.setIndexName("px");
        EXPECT_EQ(order(), c.names) << c.fields << (c.descending ? " desc" : "");
        EXPECT_EQ(ds.indexFieldNames(), c.fields);
        ds.setIndexName("");
        ds.deleteIndex("px");
    }
    EXPECT_EQ(order(), list({"a", "b", "c", "d", "e", "f"}));
    EXPECT_THROW(ds.setIndexName("nope"), DataSetError);
    EXPECT_THROW(ds.addIndex("bad", "missing"), DataSetError);
}

// A grid paints any row without moving the cursor: rows in index and filter order, the record
// in edit still showing its posted values.
TEST_F(SortKeys, ValueAtReadsRowsInCursorOrderWithoutMovingTheCursor)
{
    const int name = ds.fieldIndex("name");
    auto rowsSeen = [&] {
        QStringList out;
        for (int r = 0; r < ds.recordCount() + 1; ++r)   // one past the end reads null
            out << (ds.valueAt(r, name).isNull() ? QStringLiteral("<null>") : ds.valueAt(r, name).toString());
        return out;
    };
    ds.setRecNo(2);
    EXPECT_EQ(rowsSeen(), list({"a", "b", "c", "d", "e", "f", "<null>"}));
    ds.addIndex("px", "je", true);
    ds.setIndexName("px");
    ds.setFilter("sl=2");
    ds.setFiltered(true);
    EXPECT_EQ(rowsSeen(), list({"a", "f", "c", "<null>"}));
    ds.setRecNo(2);
    ds.edit();
    ds.setValue("name", "changed");
    EXPECT_EQ(ds.valueAt(1, name).toString(), QStringLiteral("f"));
    EXPECT_EQ(ds.recNo(), 2);
    ds.post();
    EXPECT_EQ(ds.valueAt(1, name).toString(), QStringLiteral("changed"));
    EXPECT_TRUE(ds.valueAt(-1, name).isNull());
    EXPECT_THROW(ds.valueAt(0, 99), DataSetError);
    ds.close();
    EXPECT_TRUE(ds.valueAt(0, name).isNull());
}

TEST_F(SortKeys, CursorFollowsItsRecordThroughOrderChanges)
{
    ds.locate("name", "d");
    ds.addIndex("px", "je", true);
    ds.setIndexName("px");
    EXPECT_EQ(ds.value("name").toString(), "d");
    EXPECT_EQ(ds.recNo(), 3);
    // An edited key moves the record; the cursor goes with it.
    ds.edit();
    ds.setValue("je", Currency::fromInt(-9));
    ds.post();
    EXPECT_EQ(ds.value("name").toString(), "d");
    EXPECT_EQ(ds.recNo(), 5);
    // A new record takes its place in the order.
    addRow(ds, {{"name", "g"}, {"je", Currency::fromInt(1)}});
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(order(), list({"e", "g", "a", "f", "b", "d", "c"}));
    // Removing the current index keeps the record current, in natural order.
    ds.locate("name", "f");
    ds.deleteIndex("px");
    EXPECT_EQ(ds.indexName(), QString());
    EXPECT_EQ(ds.value("name").toString(), "f");
    EXPECT_EQ(ds.recNo(), 6);
}

TEST_F(SortKeys, LocateSearchesInIndexOrder)
{
    ds.addIndex("px", "name", true);
    ds.setIndexName("px");
    ASSERT_TRUE(ds.locate("rq", "2024-02-01"));
    EXPECT_EQ(ds.value("name").toString(), "d");   // d comes before a in this order
    ASSERT_TRUE(ds.locate("sl", "2"));             // text converted to the field's type
    EXPECT_EQ(ds.value("name").toString(), "f");
    ASSERT_TRUE(ds.locate("je", 3.0));
    EXPECT_EQ(ds.value("name").toString(), "e");
    EXPECT_FALSE(ds.locate("name", "A"));
    EXPECT_EQ(ds.value("name").toString(), "e");   // stays put
    ASSERT_TRUE(ds.locate("name", "A", true));
    EXPECT_EQ(ds.value("name").toString(), "a");
    ASSERT_TRUE(ds.locate("je", Value()));
    EXPECT_EQ(ds.value("name").toString(), "c");
    EXPECT_FALSE(ds.locate("sl", "two"));
}

TEST_F(SortKeys, FilterExpressions)
{
    struct Case {
        const char* filter;
        QStringList names;
    } cases[] = {
        {"rq='2024-02-01'", list({"a", "d"})},
        {" rq <>''", list({"a", "c", "d", "f"})},   // null counts as ''
        {"rq=''", list({"b", "e"})},
        {"je>0.05", list({"e"})},
        {"je>=0.05", list({"a", "d", "e", "f"})},
        {"je<=0", list({"b", "c"})},   // a null amount counts as 0
        {"sl=2 and je=0.05", list({"a", "f"})},
        {"sl=1 or sl=2 and name='c'", list({"b", "c", "d"})},   // "and" binds tighter
        {"(sl=1 or sl=2) and name='c'", list({"c"})},
        {" rq<='2024-01-31' or rq=''", list({"b", "c", "e", "f"})},
        {"NAME='a' OR Name = 'f'", list({"a", "f"})},
        {"name<>'a'", list({"b", "c", "d", "e", "f"})},
        {"", list({"a", "b", "c", "d", "e", "f"})},
    };
    for (const auto& c : cases) {
        ds.setFilter(c.filter);
        ds.setFiltered(true);
        EXPECT_EQ(order(), c.names) << c.filter;
        EXPECT_EQ(ds.recordCount(), c.names.size()) << c.filter;
        ds.setFiltered(false);
    }
    EXPECT_EQ(ds.recordCount(), 6);
    ds.setFiltered(true);
    for (const char* bad : {"name=", "name='a", "name 'a'", "(name='a'", "name='a' and", "kcsl=1", "name=abc"})
        EXPECT_THROW(ds.setFilter(bad), DataSetError) << bad;
}

TEST(DataSetFilter, QuotedTextAndFilterThenWalk)
{
    DataSet ds;
    ds.addFieldDef("Father_Num", FieldType::String, 8);
    ds.addFieldDef("NoteName", FieldType::String, 20);
    ds.createDataSet();
    const char* rows[][2] = {{"00000001", "电脑"}, {"00000002", "O'Neil's"}, {"00000001", "配件"}, {"00000003", "x"}};
    for (const auto& r : rows) addRow(ds, {{"Father_Num", r[0]}, {"NoteName", r[1]}});
    ds.setFilter("Father_Num='00000001'");
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(column(ds, "NoteName"), list({"电脑", "配件"}));
    // Walk and delete inside the filter: only the filtered rows are touched.
    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(ds.value("NoteName").toString(), "配件");
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_FALSE(ds.eof());
    ds.setFiltered(false);
    EXPECT_EQ(column(ds, "NoteName"), list({"O'Neil's", "配件", "x"}));

    ds.setFilter("NoteName='O''Neil''s'");
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 1);
    // A new row outside the filter is kept but not shown.
    addRow(ds, {{"Father_Num", "9"}, {"NoteName", "y"}});
    EXPECT_EQ(ds.recordCount(), 1);
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
}

// What a grid's filter row sends: a text found anywhere in the cell, letter case aside, with
// the wildcards of a typed "%" or "_" taken literally when escaped.
TEST(DataSetFilter, LikeMatchesTextWithoutCase)
{
    DataSet ds;
    ds.addFieldDef("ch", FieldType::String, 20);
    ds.addFieldDef("sl", FieldType::Float);
    ds.createDataSet();
    const struct {
        const char* ch;
        Value sl;
    } rows[] = {{"SN-ab_01", 1.5}, {"sn-AB%02", 12.0}, {"xab", Value()}, {"电脑主机", 3.0}, {"", 0.0}};
    for (const auto& r : rows) addRow(ds, {{"ch", r.ch}, {"sl", r.sl}});
    struct Case {
        const char* filter;
        QStringList names;
    } cases[] = {
        {"ch like '%ab%'", list({"SN-ab_01", "sn-AB%02", "xab"})},
        {"ch LIKE 'sn%'", list({"SN-ab_01", "sn-AB%02"})},
        {"ch like '%\\_%'", list({"SN-ab_01"})},   // an escaped "_" is itself
        {"ch like '%\\%%'", list({"sn-AB%02"})},
        {"ch like '__-%'", list({"SN-ab_01", "sn-AB%02"})},   // "_" is one character
        {"ch like '%主机'", list({"电脑主机"})},
        {"ch like 'ab'", list({})},   // no wildcard: the whole text
        {"ch like '%'", list({"SN-ab_01", "sn-AB%02", "xab", "电脑主机", ""})},
        {"sl like '1%' and ch like '%b%'", list({"SN-ab_01", "sn-AB%02"})},   // a number by its text
        {"ch like '%a%b%c'", list({})},
    };
    ds.setFiltered(true);
    for (const auto& c : cases) {
        ds.setFilter(c.filter);
        EXPECT_EQ(column(ds, "ch"), c.names) << c.filter;
    }
    EXPECT_THROW(ds.setFilter("ch like"), DataSetError);
}

TEST(DataSetFilter, TypedFieldsCompareByValue)
{
    DataSet ds;
    ds.addFieldDef("mc", FieldType::String, 4);
    ds.addFieldDef("xsrq", FieldType::DateTime);
    ds.addFieldDef("xsje", FieldType::Float);
    ds.addFieldDef("qkje", FieldType::Currency);
    ds.addFieldDef("ty", FieldType::Boolean);
    ds.createDataSet();
    const struct {
        const char* mc;
        Value xsrq, xsje, qkje, ty;
    } rows[] = {
        {"a", Value("2024-01-31 18:00:00"), 500.0, Value(Currency::fromRaw(1)), true},
        {"b", Value(), 500.01, Value(), false},
        {"c", Value("2024-01-30"), 99.5, Value(Currency::fromInt(-3)), Value()},
        {"d", Value("2024-02-01"), Value(), Value(Currency::fromInt(0)), true},
    };
    for (const auto& r : rows)
        addRow(ds, {{"mc", r.mc}, {"xsrq", r.xsrq}, {"xsje", r.xsje}, {"qkje", r.qkje}, {"ty", r.ty}});
    struct Case {
        const char* filter;
        QStringList names;
    } cases[] = {
        {" xsrq<='2024-01-31' or xsrq=''", list({"b", "c"})},   // a sale on the day itself is later
        {"xsrq<'2024-01-31 18:00:01'", list({"a", "b", "c"})},
        {"xsrq='2024-01-30'", list({"c"})},
        {"xsje>500", list({"b"})},
        {"xsje>=500", list({"a", "b"})},
        {"xsje<100", list({"c", "d"})},
        {"qkje<=0", list({"b", "c", "d"})},
        {"qkje>0", list({"a"})},
        {"qkje=0.0001", list({"a"})},
        {"ty='True'", list({"a", "d"})},
        {"ty=0", list({"b", "c"})},
    };
    ds.setFiltered(true);
    for (const auto& c : cases) {
        ds.setFilter(c.filter);
        EXPECT_EQ(column(ds, "mc"), c.names) << c.filter;
    }
}

TEST_F(GoodsLines, ListenersAndDisabledControls)
{
    std::vector<DataSet::Change> seen;
    const int id = ds.addListener([&](DataSet::Change c) { seen.push_back(c); });
    ds.first();
    ds.next();
    EXPECT_EQ(seen, (std::vector{DataSet::Change::Scroll, DataSet::Change::Scroll}));
    seen.clear();
    {
        ControlsDisabled quiet(ds);
        EXPECT_TRUE(ds.controlsDisabled());
        for (ds.first(); !ds.eof(); ds.next()) {}
        EXPECT_TRUE(seen.empty());
        ControlsDisabled nested(ds);
    }
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(seen, std::vector{DataSet::Change::Data});   // one refresh at the end
    seen.clear();
    try {
        ControlsDisabled quiet(ds);
        ds.fieldByName("missing");
    } catch (const DataSetError&) {}
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_TRUE(seen.empty());   // nothing changed inside, so nothing to tell

    // A listener that removes itself, and one that adds another, while being told.
    int selfCalls = 0;
    int added = 0;
    int selfId = 0;
    selfId = ds.addListener([&](DataSet::Change) {
        ++selfCalls;
        ds.removeListener(selfId);
    });
    ds.addListener([&](DataSet::Change) {
        if (added++ == 0) ds.addListener([](DataSet::Change) {});
    });
    ds.first();
    ds.next();
    EXPECT_EQ(selfCalls, 1);
    ds.removeListener(id);
    seen.clear();
    ds.first();
    EXPECT_TRUE(seen.empty());
}

TEST_F(GoodsLines, DataRoundTripAndBadPackets)
{
    const QByteArray packet = ds.data();
    DataSet copy;
    copy.setData(packet);
    EXPECT_EQ(copy.fieldDefs(), ds.fieldDefs());
    EXPECT_EQ(column(copy, "P_Name"), list({"内存", "主板", "硬盘"}));
    EXPECT_EQ(copy.recNo(), 3);
    copy.first();
    EXPECT_EQ(copy.value("dj"), Value(Currency::fromRaw(1999000)));
    EXPECT_TRUE(copy.value("rq").isNull());

    // A bad packet leaves the data set as it was.
    copy.setRecNo(2);
    EXPECT_THROW(copy.setData(packet.left(packet.size() - 1)), PacketError);
    EXPECT_EQ(copy.recordCount(), 3);
    EXPECT_EQ(copy.value("P_ID").toString(), "A2");

    // An index survives new data that has its field; the cursor starts on the first row.
    copy.addIndex("px", "sl", true);
    copy.setIndexName("px");
    copy.setData(packet);
    EXPECT_EQ(copy.indexName(), "px");
    EXPECT_EQ(copy.value("P_ID").toString(), "A3");
    // ...and is dropped with data that lacks it.
    DataSet other;
    other.addFieldDef("x", FieldType::Integer);
    other.createDataSet();
    copy.setData(other.data());
    EXPECT_EQ(copy.indexName(), QString());
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(copy.data().isEmpty());   // an empty set still gives its definitions

    copy.setData(QByteArray());
    EXPECT_FALSE(copy.active());
    EXPECT_TRUE(copy.data().isEmpty());
    EXPECT_THROW(copy.first(), DataSetError);
    EXPECT_EQ(copy.recordCount(), 0);
}

// Rows loaded from a packet, then edited, inserted and deleted: what was loaded and what was
// put in since must each read back as itself, in every order and in the packet made again.
TEST(DataSetLoadedRows, EditsInsertsAndDeletesOverLoadedRowsKeepEveryValue)
{
    PacketContent in;
    in.fields = {{"code", FieldType::String, 10},   {"memo", FieldType::Memo, 0},   {"n", FieldType::Integer, 0},
                 {"price", FieldType::Currency, 0}, {"rq", FieldType::DateTime, 0}, {"pic", FieldType::Blob, 0}};
    in.rows = {
        {Value("A1"), Value("内存条"), Value(qint64(1)), Value(Currency::fromRaw(15000)), Value(day(2024, 1, 2)),
         Value(QByteArray("\0\1", 2))},
        {Value("A2"), Value(""), Value(qint64(2)), Value(), Value(), Value()},
        {Value("A3"), Value(), Value(qint64(3)), Value(Currency::fromRaw(-5)), Value(day(1999, 12, 31)),
         Value(QByteArray())},
    };
    DataSet ds;
    {
        // The bytes the set was loaded from are gone and overwritten before it is read.
        QByteArray owned = PacketCodec::encode(in);
        std::vector<char> buffer(owned.cbegin(), owned.cend());
        ds.setData(QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size())));
        std::fill(buffer.begin(), buffer.end(), 'x');
    }
    ds.setRecNo(2);
    ds.edit();
    ds.setValue("memo", "改过");
    ds.setValue("price", Value(Currency::fromRaw(20000)));
    ds.post();
    ds.edit();
    ds.setValue("memo", "又改");   // the same cell twice
    ds.post();
    ds.setRecNo(1);
    ds.deleteRecord();   // a loaded row with a blob goes; its place is used again
    ds.last();
    ds.append();
    ds.setValue("code", "B1");
    ds.setValue("memo", "新行");
    ds.setValue("n", 9);
    ds.post();
    ds.setRecNo(1);
    ds.insert();
    ds.setValue("code", "B0");
    ds.post();

    EXPECT_EQ(column(ds, "code"), list({"B0", "A2", "A3", "B1"}));
    EXPECT_EQ(column(ds, "memo"), list({"<null>", "又改", "<null>", "新行"}));
    EXPECT_EQ(column(ds, "price"), list({"<null>", "2", "-0.0005", "<null>"}));

    ds.addIndex("px", "memo", true);
    ds.setIndexName("px");
    EXPECT_EQ(column(ds, "code"), list({"B1", "A2", "B0", "A3"}));
    ds.setFilter("n>=3");
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, "code"), list({"B1", "A3"}));
    EXPECT_TRUE(ds.locate("code", "A3"));
    EXPECT_EQ(ds.value("rq"), Value(day(1999, 12, 31)));
    EXPECT_EQ(ds.value("pic"), Value(QByteArray()));

    const PacketContent out = PacketCodec::decode(ds.data());
    ASSERT_EQ(out.rows.size(), 4u);
    EXPECT_EQ(out.rows[0], (std::vector<Value>{Value("B0"), Value(), Value(), Value(), Value(), Value()}));
    EXPECT_EQ(out.rows[1],
              (std::vector<Value>{Value("A2"), Value("又改"), Value(qint64(2)), Value(Currency::fromRaw(20000)),
                                  Value(), Value()}));
    EXPECT_EQ(out.rows[2], in.rows[2]);
    EXPECT_EQ(out.rows[3],
              (std::vector<Value>{Value("B1"), Value("新行"), Value(qint64(9)), Value(), Value(), Value()}));
}

}   // namespace
