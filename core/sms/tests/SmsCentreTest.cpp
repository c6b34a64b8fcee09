/*
 * Checks the SMS centre's helper functions apart from its form: collecting mobile numbers from a
 * data set, finding the first unacceptable line of a list, the start dates of the log periods and
 * the refused word in a gateway message. These need no server. A second group runs the generated
 * search statements on the test database, with quotes in the search text, to show that they stay
 * valid SQL and find the right rows.
 */
#include "core/sms/SmsCentre.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <gtest/gtest.h>

using namespace qm;

TEST(SmsCentre, CollectsElevenDigitMobilesOnly)
{
    DataSet ds;
    ds.addFieldDef("M_Tel", FieldType::String, 50);
    ds.createDataSet();
    // The length is taken after trimming: "13800000001 " has 11 characters and is kept,
    // "138000000012" has 12 and is dropped, and "02087654321" has 11 but begins with 0.
    for (const char* tel : {"13800000001 ", "138000000012", "02087654321", "1380000000", "", "  13800000002",
                            "23800000003", "1380000000X"}) {
        ds.append();
        ds.setValue("M_Tel", QString::fromUtf8(tel));
        ds.post();
    }
    // Digits are not tested: only the leading "1" and the length.
    EXPECT_EQ(collectMobiles(ds, "M_Tel"), (QStringList{"13800000001", "13800000002", "1380000000X"}));
    // The filter compares the stored value, trailing blank included; the trimming happens only in
    // the collected list.
    ds.setFilter("M_Tel<>'13800000001 '");
    ds.setFiltered(true);
    EXPECT_EQ(collectMobiles(ds, "M_Tel"), (QStringList{"13800000002", "1380000000X"})) << "the filtered view";
    // Collecting goes through the whole view, yet the cursor stands on its first record
    // afterwards.
    EXPECT_EQ(ds.recNo(), 1);
}

TEST(SmsCentre, PhoneListCheck)
{
    struct Case {
        const char* list;
        const char* bad;   // nullptr: all accepted
        qsizetype position;
    };
    // The accepted lines begin with 0 or 1 and have at least 11 characters, and blank lines are
    // passed over. The position is where the untrimmed line starts: 11 digits and a line feed put
    // the second line at 12, although the line itself is returned without its blanks.
    const Case cases[] = {
        {"13800000001\n02087654321\n\n138000000012", nullptr, 0},
        {"13800000001\n 2380000000 \n139", "2380000000", 12},
        {"13800000001\n1380000000", "1380000000", 12},
        {"0208765432\n13800000001", "0208765432", 0},
        {"abcdefghijk", "abcdefghijk", 0},
        {"1abcdefghij", nullptr, 0},   // digits are not tested
    };
    for (const Case& c : cases) {
        const auto bad = firstBadPhoneLine(QString::fromUtf8(c.list));
        if (!c.bad) {
            EXPECT_FALSE(bad) << c.list;
            continue;
        }
        ASSERT_TRUE(bad) << c.list;
        EXPECT_EQ(bad->line, QString::fromUtf8(c.bad));
        EXPECT_EQ(bad->position, c.position) << c.list;
    }
}

TEST(SmsCentre, PeriodsOfTheSendLog)
{
    const QDate sunday(2025, 3, 16), monday(2025, 3, 10);
    // The first argument picks the period: 0 the day itself, 1 its week, 2 its month, 3 its year
    // and 4 a fixed early date.
    EXPECT_EQ(periodStart(0, sunday), sunday);
    EXPECT_EQ(periodStart(1, sunday), monday) << "a Sunday belongs to the week from the Monday before";
    EXPECT_EQ(periodStart(1, monday), monday);
    EXPECT_EQ(periodStart(2, sunday), QDate(2025, 3, 1));
    EXPECT_EQ(periodStart(3, sunday), QDate(2025, 1, 1));
    EXPECT_EQ(periodStart(4, sunday), QDate(2000, 1, 1));
}

TEST(SmsCentre, RefusedWordBetweenBrackets)
{
    EXPECT_EQ(refusedWordOf("内容含有敏感词(发票)，请修改"), "发票");
    EXPECT_EQ(refusedWordOf("no word"), "");
    // Both brackets are there but in the wrong order, so no word lies between them.
    EXPECT_EQ(refusedWordOf(")x("), "");
}

class SmsCentreServer : public qm::testing::ServerTest {};

TEST_F(SmsCentreServer, QueriesRunWithQuotesInTheSearchText)
{
    ASSERT_NO_THROW(server().execStraight("delete from Member"));
    ASSERT_NO_THROW(
        server().execStraight("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State) values"
                              " ('M1', 'O''Brien', 'OB', '13800000001', '普通会员', 0),"
                              " ('M2', '孙磊', 'SL', '13800000002', '金卡会员', 0),"
                              " ('M3', '停用', 'TY', '13800000003', '普通会员', 1)"));
    struct Case {
        const char* type;
        const char* search;
        QStringList ids;
    };
    // M3 has M_State 1 and must not turn up, though its number also contains 1380000000. The last
    // search would return rows if its quote closed the literal and the rest were read as SQL.
    const Case cases[] = {
        {"所有类型", "", {"M1", "M2"}},           {"所有类型", "O'B", {"M1"}},     {"金卡会员", "", {"M2"}},
        {"所有类型", "1380000000", {"M1", "M2"}}, {"普通会员", "' or 1=1 --", {}},
    };
    for (const Case& c : cases) {
        DataSet ds;
        ASSERT_TRUE(Select_SQL(memberSearchSql(QString::fromUtf8(c.type), QString::fromUtf8(c.search)), ds))
            << c.search;
        QStringList ids;
        for (ds.first(); !ds.eof(); ds.next()) ids << ds.value("M_ID").toString();
        // The statement's row order is not under test, so the ids are sorted before comparing.
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.type << " / " << c.search;
    }
    DataSet ds;
    // For these two statements only a successful run is checked, not the rows. The second argument
    // is a piece of a list that brings its own leading comma.
    EXPECT_TRUE(Select_SQL(customerSearchSql("O'B", ",'00000002'"), ds));
    EXPECT_TRUE(Select_SQL(smsLogSql(QDate(2025, 1, 1), QDate(2025, 12, 31), "it's"), ds));
    EXPECT_TRUE(sink.shown.empty());
}
