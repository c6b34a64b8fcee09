/*
 * Checks the list helpers that need neither a server nor a window: the quoted warehouse list, the
 * date presets, the date parser and the data set tools. Most tests walk a table of inputs with
 * expected results and name the failing case in the message. Days are fixed and passed in, so the
 * outcome does not depend on when the tests run.
 */
#include "core/lists/ListTools.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"

#include <gtest/gtest.h>

using namespace qm;

// The first entry stands for "all" and is dropped. When nothing is left, the result is the quoted
// text '无' instead of an empty string, both for an empty list and for one with the first entry
// alone.
TEST(Get_Selectck, LeavesTheFirstItemOutAndQuotesTheRest)
{
    const struct {
        QStringList items;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("'无'")},
        {{QStringLiteral("所有仓库")}, QStringLiteral("'无'")},
        {{QStringLiteral("所有仓库"), QStringLiteral("主仓库"), QStringLiteral("二号库")},
         QStringLiteral("'主仓库','二号库'")},
        // A name with a quote must not end the literal early.
        {{QStringLiteral("所有仓库"), QStringLiteral("O'Neil库")}, QStringLiteral("'O''Neil库'")},
    };
    for (const auto& c : cases) EXPECT_EQ(Get_Selectck(c.items), c.expected) << c.items.join('|').toStdString();
}

TEST(SelectDatePreset, EveryPresetOnFixedDays)
{
    const QDate wed(2024, 3, 13);   // a Wednesday
    const QDate mon(2024, 3, 11);   // a Monday: this week is one day long
    const QDate sun(2024, 3, 17);   // a Sunday belongs to the week that began on Monday the 11th
    const QDate jan(2024, 1, 2);    // last month lies in the year before
    const QDate leap(2024, 3, 1);   // last month is a leap February
    // With the 13th as today, 1 is yesterday, 2 the single day two days back, 3 this week from
    // Monday up to today, 4 the whole week before, 5 this month up to today, 6 the whole month
    // before and 7 everything since 2000-01-01. Other numbers, below or above, give no range.
    // Sunday the 17th still counts from Monday the 11th, and so its week before ends on the 10th.
    const struct {
        int zt;
        QDate today;
        std::optional<DateRange> expected;
    } cases[] = {
        {0, wed, DateRange{wed, wed}},
        {1, wed, DateRange{QDate(2024, 3, 12), QDate(2024, 3, 12)}},
        {1, jan.addDays(-1), DateRange{QDate(2023, 12, 31), QDate(2023, 12, 31)}},
        {2, wed, DateRange{QDate(2024, 3, 11), QDate(2024, 3, 11)}},
        {3, wed, DateRange{mon, wed}},
        {3, mon, DateRange{mon, mon}},
        {3, sun, DateRange{mon, sun}},
        {4, wed, DateRange{QDate(2024, 3, 4), QDate(2024, 3, 10)}},
        {4, sun, DateRange{QDate(2024, 3, 4), QDate(2024, 3, 10)}},
        {5, wed, DateRange{QDate(2024, 3, 1), wed}},
        {6, wed, DateRange{QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {6, leap, DateRange{QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {6, jan, DateRange{QDate(2023, 12, 1), QDate(2023, 12, 31)}},
        {7, wed, DateRange{QDate(2000, 1, 1), wed}},
        {8, wed, std::nullopt},
        {-1, wed, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = selectDatePreset(c.zt, c.today);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.zt;
        // A mismatch was reported just above; this only keeps an empty optional from being
        // dereferenced.
        if (got && c.expected) {
            EXPECT_EQ(got->from, c.expected->from) << "zt " << c.zt << " on " << fmt::date(c.today).toStdString();
            EXPECT_EQ(got->to, c.expected->to) << "zt " << c.zt << " on " << fmt::date(c.today).toStdString();
        }
    }
}

TEST(ChangeDateTime, ReadsTheSystemsFormatsAndRejectsTheRest)
{
    // A date alone means midnight, seconds may be left out, and month, day and hour may have one
    // digit.
    const struct {
        const char* text;
        QDateTime expected;
    } good[] = {
        {"2024-03-13", fmt::wallClock(QDate(2024, 3, 13))},
        {"2024-03-13 08:05:09", fmt::wallClock(QDate(2024, 3, 13), QTime(8, 5, 9))},
        {"2024-3-5 8:05", fmt::wallClock(QDate(2024, 3, 5), QTime(8, 5))},
        {"2024-02-29 23:59:59", fmt::wallClock(QDate(2024, 2, 29), QTime(23, 59, 59))},
    };
    for (const auto& c : good) EXPECT_EQ(ChangeDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Rejected for different reasons: no text, other separators or order, a day that does not
    // exist (2023 is no leap year), hour 24, minute 60, and trailing characters after a valid
    // date. Each must throw rather than yield an invalid date.
    for (const char* bad : {"", "2024/03/13", "13-03-2024", "2023-02-29", "2024-03-13 24:00:00", "2024-03-13 12:60",
                            "2024-03-13x", "yesterday"})
        EXPECT_THROW(ChangeDateTime(QString::fromLatin1(bad)), ConvertError) << bad;
}

TEST(DataSetTools, FieldLookupAndCopyOfTheCurrentRecord)
{
    DataSet ds;
    ds.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Name"), FieldType::String, 20);
    ds.addFieldDef(QStringLiteral("je"), FieldType::Currency);
    ds.createDataSet();
    // Three rows with distinct values, so that a copy of the wrong record shows: the second holds
    // 20, "行2" and a raw amount of 2 * 12345 = 24690.
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        ds.setValue(QStringLiteral("ID"), i * 10);
        ds.setValue(QStringLiteral("Name"), QStringLiteral("行%1").arg(i));
        ds.setValue(QStringLiteral("je"), Currency::fromRaw(i * 12345));
        ds.post();
    }
    ds.setRecNo(2);
    // Field names are found regardless of case: "name" matches Name, and "id" below matches ID.
    EXPECT_TRUE(FindCDSField(ds, QStringLiteral("name")));
    EXPECT_FALSE(FindCDSField(ds, QStringLiteral("missing")));
    EXPECT_EQ(GetCDSField_Integer(ds, QStringLiteral("id")), 20);
    // A missing field reads as 0, which a caller cannot tell from a stored 0 without asking
    // FindCDSField.
    EXPECT_EQ(GetCDSField_Integer(ds, QStringLiteral("missing")), 0);

    // The target had other fields and rows: both are replaced.
    DataSet target;
    target.addFieldDef(QStringLiteral("Other"), FieldType::Float);
    // One posted row under a different field list, so neither the old structure nor the old row
    // may survive the copy.
    target.createDataSet();
    target.append();
    target.post();
    CDS_Copy(ds, target);
    // Stops here on failure, since the reads by field name below rely on the copied structure.
    ASSERT_EQ(target.fieldDefs(), ds.fieldDefs());
    ASSERT_EQ(target.recordCount(), 1);
    EXPECT_EQ(target.value(QStringLiteral("ID")).toInt(), 20);
    EXPECT_EQ(target.value(QStringLiteral("Name")).toString(), QStringLiteral("行2"));
    EXPECT_EQ(target.value(QStringLiteral("je")).toCurrency(), Currency::fromRaw(24690));
    // The copied record is already posted, so the caller can use the target without finishing an
    // edit, and the source keeps its position.
    EXPECT_EQ(target.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.recNo(), 2);
}
