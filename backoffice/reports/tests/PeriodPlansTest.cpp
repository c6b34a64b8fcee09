// The period reports', the counter query's and the business history's statements read
// through indexes: each day or month by its own range of the ledger's kind-and-date index,
// the counter's heads by date and by operator, the receipt's lines by number.
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "backoffice/reports/BusinessHistory.h"
#include "backoffice/reports/PosSalesQuery.h"
#include "backoffice/reports/SalesPeriodReports.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"

#include <gtest/gtest.h>
#include <iostream>

namespace qm::reports {
namespace {

// Checks how the report statements would be read, not what they return. A fresh in-memory database
// gets the schema, then sample rows, then ANALYZE, in that order, because SQLite's planner weighs
// its choice of index by the gathered figures. Each statement builder supplies its SQL text, and
// the plan for it must name the expected steps and must not scan StockChange.
TEST(PeriodPlans, TheStatementsUseTheirIndexes)
{
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    // A ledger of one warehouse over a hundred days, and the planner's figures the server makes.
    for (const char* s :
         {"with recursive n(i) as (select 0 union all select i + 1 from n where i < 4999) insert into StockChange "
          "(id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, Date_Time, U_Name, T_SL) select 'CK' || (i / 5), "
          "4 + i % 2, '', 'G' || (i % 50), 10, 1, 1, 5, '主仓库', date('2025-08-01', '+' || (i % 100) || "
          "' days'), 'admin', 0 from n",
          "with recursive n(i) as (select 0 union all select i + 1 from n where i < 999) insert into PJ_CK "
          "(id, Date_Time, YS_je, SS_je, U_Name, Dj_zt) select 'CK' || i, date('2025-08-01', '+' || "
          "(i % 100) || ' days'), 10, 10, 'admin', 1 from n",
          "ANALYZE"})
        ASSERT_TRUE(db->execNative(QString::fromUtf8(s)).ok) << s;
    // The sample rows run from 2025-08-01 to 2025-11-08, since i % 100 ends at 99, so this
    // November range covers eight of the hundred days.
    ReportFilter bar;
    bar.from = QDate(2025, 11, 1);
    bar.to = QDate(2025, 11, 30);
    bar.warehouseItems = QStringList{"所有仓库", "主仓库"};
    pos::PosFilter counter{bar, {}, {}};
    // Differs from the filter above only in its last member, which is enough to call for the
    // operator-and-date index. No sample row has this name, which does not matter as only the plan
    // is read.
    pos::PosFilter cashier{bar, {}, QStringLiteral("收银一")};
    history::HistoryFilter all{bar, 0, {}};
    struct Case {
        const char* name;
        QString sql;
        // Matched as plain substrings in no set order, so a prefix such as IX_StockChange_ accepts
        // whichever index starts that way, while a full name pins one. The wording is SQLite's own
        // plan text, so renaming an index means changing it here too.
        QStringList steps;   // each found in the plan
    };
    const Case cases[] = {
        {"daily",
         period::summarySql(*bar.from, *bar.to, period::Span::Day, {}),
         {"SEARCH LedgerDaySum USING PRIMARY KEY (rq>? AND rq<?)", "COVERING INDEX IX_PJ_CK_Takings"}},
        {"monthly of the year",
         period::summarySql(QDate(2025, 1, 1), QDate(2025, 12, 31), period::Span::Month, {}),
         {"SEARCH LedgerDaySum USING PRIMARY KEY (rq>? AND rq<?)", "COVERING INDEX IX_PJ_CK_Takings"}},
        {"daily of every day",
         period::summarySql(QDate(2000, 1, 1), QDate(2025, 12, 31), period::Span::Day, {}),
         {"SEARCH LedgerDaySum USING PRIMARY KEY (rq>? AND rq<?)", "COVERING INDEX IX_PJ_CK_Takings"}},
        {"daily lines", period::linesSql(QStringLiteral("2025-11-15"), period::Span::Day), {"IX_StockChange_"}},
        {"receipts", pos::receiptsSql(counter), {"INDEX IX_PJ_CK_"}},
        {"a cashier's receipts", pos::receiptsSql(cashier), {"IX_PJ_CK_OperatorDate"}},
        {"cashier takings", pos::cashiersSql(counter), {"INDEX IX_PJ_CK_"}},
        {"receipt lines", pos::receiptLinesSql(QStringLiteral("LS1")), {"IX_StockChange_Id"}},
        {"business history",
         history::documentsSql(all),
         {"COVERING INDEX IX_StockChange_History", "COVERING INDEX IX_PJ_CK_HistoryHead"}},
    };
    for (const Case& c : cases) {
        const QStringList steps = test::planOf(*db, c.sql).split(QLatin1Char('\n'));
        const QString shown = steps.join('\n');
        for (const QString& s : c.steps) EXPECT_TRUE(shown.contains(s)) << c.name << ":\n" << shown.toStdString();
        // The text also occurs in a scan that goes through an index, so walking a whole index of
        // StockChange fails just as reading the whole table does.
        EXPECT_FALSE(shown.contains("SCAN StockChange")) << c.name << ":\n" << shown.toStdString();
        // Setting the variable to anything, even an empty value, prints every plan, including
        // those that pass.
        if (qEnvironmentVariableIsSet("QM_SHOW_PLANS")) std::cout << c.name << "\n" << shown.toStdString() << "\n\n";
    }
}

}   // namespace
}   // namespace qm::reports
