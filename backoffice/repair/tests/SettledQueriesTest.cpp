// The two queries over settled orders against the real server: the settled-repair query lists
// both tracks by settlement date under the branch rule; the technician statistics count the
// settled in-store orders per dispatched technician, every branch, both ends of the range.
#include "backoffice/repair/SettledForms.h"
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/repair/RepairOrders.h"
#include "backoffice/repair/tests/PickupTestSupport.h"
#include "server/schema/Schema.h"
#include <QTabWidget>

using namespace qm;
using namespace qm::repair;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

class SettledQueries : public qm::testing::PickupTest {
protected:
    // Settles the order on `day` with `paid` (its completion amount stays 500).
    void settledOn(const QString& id, const QString& day, int paid, int commission = 0)
    {
        straight(QStringLiteral("update Wxjl set Wxjl_Qj_Qjrq=%1, Wxjl_Qj_je=%2, Wxjl_Qj_Ygtc=%3 where Wxjl_ID=%4")
                     .arg(q(day))
                     .arg(paid)
                     .arg(commission)
                     .arg(q(id)));
    }
    // The rows of a grid's data set, fields joined by '|', sorted.
    static QString rows(DataSet& d, const QStringList& fields)
    {
        QStringList out;
        for (d.first(); !d.eof(); d.next()) {
            QStringList r;
            for (const QString& f : fields) r << d.value(f).toString();
            out << r.join(QLatin1Char('|'));
        }
        out.sort();
        return out.join(QLatin1Char('\n'));
    }
};

TEST_F(SettledQueries, TechnicianStatisticsCountSettledInStoreOrdersOfTheRange)
{
    // Technicians of the test's own, so that other tests' orders do not count.
    const QString wang = unique("技师"), li = unique("技师");
    const QString a = inStore(StateSettled, {}, wang), b = inStore(StateSettled, {}, wang),
                  c = inStore(StateSettled, {}, li);
    const QString late = inStore(StateSettled, {}, wang), early = inStore(StateSettled, {}, li);
    const QString unsettled = inStore(StateCompleted, {}, wang);
    const QString branch = inStore(StateSettled, {}, li, QStringLiteral("02"));
    const QString outside = factory(StateSettled);
    straight(QStringLiteral("update Wxjl set Wxjl_Pg_Yg=%1 where Wxjl_ID=%2").arg(q(wang), q(outside)));
    settledOn(a, QStringLiteral("2024-06-01"), 450, 15);
    settledOn(b, QStringLiteral("2024-06-30"), 500, 10);   // the range's last day counts
    settledOn(c, QStringLiteral("2024-06-15"), 520, 5);
    settledOn(branch, QStringLiteral("2024-06-16"), 480, 5);
    settledOn(late, QStringLiteral("2024-07-01"), 500, 99);
    settledOn(early, QStringLiteral("2024-05-31"), 500, 99);
    settledOn(outside, QStringLiteral("2024-06-10"), 120);
    straight(QStringLiteral("update Wxjl set Wxjl_Qj_Qjrq='2024-06-10' where Wxjl_ID=") + q(unsettled));

    pub().Qx[std::size_t(Module::Wx)][11] = QLatin1Char('0');   // own branch only: the statistics ignore it
    TF_Wx_Ygwxtj form;
    EXPECT_EQ(form.AdvComboBox_yg->currentText(), QStringLiteral("所有员工"));
    EXPECT_FALSE(form.CDS_Hz.active()) << "nothing queried before the operator asks";
    form.DateTimePicker1->setDate(QDate(2024, 6, 1));
    form.DateTimePicker2->setDate(QDate(2024, 6, 30));
    ASSERT_TRUE(form.query());
    // One row per technician: the orders, the completion figures (维修金额 is the completion's,
    // not what was paid) and the commissions.
    DataSet& hz = form.CDS_Hz;
    QStringList mine;
    for (hz.first(); !hz.eof(); hz.next()) {
        const QString who = hz.value(QStringLiteral("Wxjl_Pg_Yg")).toString();
        if (who != wang && who != li) continue;
        mine << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(who == wang ? QStringLiteral("wang") : QStringLiteral("li"),
                         hz.value(QStringLiteral("cs")).toString(),
                         hz.value(QStringLiteral("Wxjl_Wg_cb")).toCurrency().toFixed(2),
                         hz.value(QStringLiteral("Wxjl_Wg_je")).toCurrency().toFixed(2),
                         hz.value(QStringLiteral("Wxjl_Qj_Ygtc")).toCurrency().toFixed(2));
    }
    mine.sort();
    EXPECT_EQ(mine.join(QLatin1Char('\n')), QStringLiteral("li|2|560.00|1000.00|10.00\nwang|2|560.00|1000.00|25.00"));
    // The detail: the settled amounts, one row per order.
    QStringList detail;
    DataSet& mx = form.CDS_Mx;
    for (mx.first(); !mx.eof(); mx.next()) {
        const QString id = mx.value(QStringLiteral("Wxjl_ID")).toString();
        if (id == a || id == b || id == c || id == branch || id == late || id == early || id == outside
            || id == unsettled)
            detail << id + QLatin1Char('|') + mx.value(QStringLiteral("Wxjl_Qj_je")).toCurrency().toFixed(2);
    }
    detail.sort();
    QStringList expected{a + QStringLiteral("|450.00"), b + QStringLiteral("|500.00"), c + QStringLiteral("|520.00"),
                         branch + QStringLiteral("|480.00")};
    expected.sort();
    EXPECT_EQ(detail, expected);
    // One technician chosen: only his orders.
    choose(form.AdvComboBox_yg, wang);
    if (form.AdvComboBox_yg->currentIndex() < 0) {
        form.AdvComboBox_yg->addItem(wang);
        form.AdvComboBox_yg->setCurrentIndex(form.AdvComboBox_yg->count() - 1);
    }
    ASSERT_TRUE(form.query());
    EXPECT_EQ(rows(form.CDS_Hz, {QStringLiteral("Wxjl_Pg_Yg"), QStringLiteral("cs")}), wang + QStringLiteral("|2"));
    EXPECT_EQ(form.CDS_Mx.recordCount(), 2);
    // 导出 and 打印 act on the tab shown.
    EXPECT_EQ(form.shownGrid(), form.DBGridEh1);
    form.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form.shownGrid(), form.DBGridEh2);
}

TEST_F(SettledQueries, SettledRepairQueryListsBothTracksBySettlementDateUnderTheBranchRule)
{
    const QString f = factory(StateSettled), s = inStore(StateSettled),
                  other = inStore(StateSettled, {}, QStringLiteral("王强"), QStringLiteral("02"));
    const QString open = inStore(StateCompleted);
    for (const QString& id : {f, s, other}) settledOn(id, QStringLiteral("2024-07-15"), 300);
    straight(QStringLiteral("update Wxjl set Wxjl_djrq='2024-01-02' where Wxjl_ID in (%1,%2)").arg(q(f), q(s)));
    QString& repair = pub().Qx[std::size_t(Module::Wx)];
    for (const bool allBranches : {true, false}) {
        SCOPED_TRACE(allBranches);
        repair[11] = allBranches ? QLatin1Char('1') : QLatin1Char('0');
        TF_Wx_Wxjscx form;
        EXPECT_TRUE(form.Page->PopupMenu1->isEmpty()) << "no context menu";
        form.Page->DateTimePicker1->setDate(QDate(2024, 7, 15));
        form.Page->DateTimePicker2->setDate(QDate(2024, 7, 15));
        QStringList found;
        for (const QString& id : {f, s, other, open}) {
            form.Page->Edit_Search->setText(id);
            ASSERT_TRUE(form.Page->query());
            if (form.Page->hasRow())
                found << id + QLatin1Char('|') + form.Page->current("Wxjl_Wxztsm") + QLatin1Char('|')
                        + form.Page->CDS.valueIfAny(QStringLiteral("Wxjl_Wg_cb")).toCurrency().toFixed(2);
        }
        QStringList expected{f + QStringLiteral("|过保手机返厂(维修站)维修|0.00"),
                             s + QStringLiteral("|店内维修|280.00")};
        if (allBranches) expected << other + QStringLiteral("|店内维修|280.00");
        EXPECT_EQ(found, expected);
    }
    // The registration date does not decide: a day of registration finds none of them.
    TF_Wx_Wxjscx form;
    form.Page->DateTimePicker1->setDate(QDate(2024, 1, 2));
    form.Page->DateTimePicker2->setDate(QDate(2024, 1, 2));
    form.Page->Edit_Search->setText(f);
    ASSERT_TRUE(form.Page->query());
    EXPECT_FALSE(form.Page->hasRow());
}

// Over a year of orders of both tracks and every state (with the planner figures the server
// makes), the statistics' summary and detail read the settled in-store orders of the period
// from their index alone, the cash window's summary the settled orders' account and
// amount from theirs.
TEST(SettledRepairPlans, TheStatisticsAndTheCashSummaryReadTheirIndexes)
{
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db && schema::migrate(*db, &error)) << error.toStdString();
    for (const char* s :
         {"insert into Settlement (Settlement) values ('现金')",
          "with recursive n(i) as (select 0 union all select i + 1 from n where i < 5999)"
          " insert into Wxjl (Wxjl_ID, Wxjl_Wxzt, Wxjl_Khwxzt, Wxjl_Pg_Yg, Wxjl_Qj_Qjrq, Wxjl_Qj_Fkfs, Wxjl_Qj_je)"
          " select 'W' || i, i % 3, case when i % 10 < 7 then 3 else i % 3 end, 'Y' || (i % 5),"
          " case when i % 10 < 7 then date('2025-01-01', '+' || (i % 365) || ' days') else '' end, '现金', 10 from n",
          "ANALYZE"}) {
        const sql::Result r = db->execNative(QString::fromUtf8(s));
        ASSERT_TRUE(r.ok) << s << ": " << r.error.toStdString();
    }
    const auto plan = [&](const QString& clientSql) {
        const sql::Result r = db->queryNative(QStringLiteral("EXPLAIN QUERY PLAN ") + db->translate(clientSql, &error));
        QStringList steps;
        for (const auto& row : r.packet.rows) steps << row.back().toString();
        return steps.join(QLatin1Char('\n'));
    };
    const QDate from(2025, 1, 1), to(2025, 12, 31);
    const std::pair<QString, const char*> cases[] = {
        {technicianSummarySql(from, to, QString()), "COVERING INDEX IX_Wxjl_KindSettled"},
        {technicianDetailSql(from, to, QStringLiteral("Y1")), "COVERING INDEX IX_Wxjl_KindSettled"},
        {cashflow::accountSummarySql({QDate(2000, 1, 1), QDate(2099, 12, 31), true, QString(), true}),
         "COVERING INDEX IX_Wxjl_StateSettled"},
    };
    for (const auto& [sql, index] : cases) {
        const QString p = plan(sql);
        EXPECT_TRUE(p.contains(QLatin1String(index)) && !p.contains(QLatin1String("SCAN Wxjl"))) << index << ":\n"
                                                                                                 << p.toStdString();
    }
}

}   // namespace
