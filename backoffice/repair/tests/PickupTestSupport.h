/*
 * Puts repair orders straight into the database at a chosen step and records the tickets printed
 * meanwhile, so that a test can begin in the middle of a track. SetUp links the report folder,
 * clears four ini sections and swaps the document output for a recorder, which TearDown takes out
 * again. factory() and inStore() build an order by stacked SQL updates and return its id. With
 * that id find() narrows a list page to the one order, and column() and state() read back what a
 * step wrote.
 */
#pragma once
// What the factory-track, pick-up and settled-order tests share: orders of the test's own at
// any step of either track, the lists found on one order, and the tickets printed meanwhile.
#include "backoffice/repair/FactoryForms.h"
#include "backoffice/repair/PickupForms.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include "core/forms/Widgets.h"
#include "core/print/U_Print.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <tuple>
#include <vector>

namespace qm::testing {

// The repair tests speak of the orders' states and kinds by their names.
using namespace qm::repair;

// The recorder in SetUp fills this by position, so the members must stay in the order of its
// variable() calls; the six texts share one type, and a swap would still compile.
struct PrintedTicket {
    QString number, repairAmount, newSerial, technician, measure, paid;
    bool preview;
};

class PickupTest : public RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        // Where the name is already taken the link call fails and its result is ignored, so the
        // existing entry stays in use.
        QFile::link(QStringLiteral(QM_REPORT_DIR), server().clientFolder() + QStringLiteral("/report"));
        for (const char* s : {"F_Wx_FcwxAdd", "F_Wx_Fcfh", "F_Wx_KhqjAdd", "F_Wx_KhqjAdd1"})
            IniFile::sysSetup().eraseSection(QString::fromLatin1(s));
        // The former output is kept for TearDown. The recorder copies the texts out while the
        // report is at hand, since it gets the report only by reference.
        before = print::setDocumentOutput([this](report::Report& r, bool showPrint) {
            printed.push_back({r.variable(QStringLiteral("维修单号")), r.variable(QStringLiteral("维修金额")),
                               r.variable(QStringLiteral("新序列号")), r.variable(QStringLiteral("维修员工")),
                               r.variable(QStringLiteral("维修措施")), r.variable(QStringLiteral("客户实付金额")),
                               showPrint});
        });
    }
    void TearDown() override
    {
        // The recorder holds this fixture's address, so it has to be gone before the fixture is
        // destroyed.
        print::setDocumentOutput(before);
        setSqlRoute({});
        // The rights string is shared state: a right that a test took away would otherwise stay
        // away for the next one.
        pub().Qx[std::size_t(Module::Wx)] = QString(60, QLatin1Char('1'));
        RepairTest::TearDown();
    }

    static QString q(const QString& s) { return sql::quote(s); }
    static void straight(const QString& s) { server().execStraight(s); }

    // A factory-track order (kind 0 or 1) in `state`: sent to 华硕授权维修中心, back with the
    // repair amount `repaired` and cost 80 from state 2 on; settled (120 on 现金) in state 3.
    QString factory(int state, int kind = 1, const QString& repaired = QStringLiteral("120"),
                    const QString& chain = QStringLiteral("01"))
    {
        const QString id = unique("WXF");
        OrderRow o(id, unique("返厂客户"), kind, 0, chain);
        o.phone = QStringLiteral("1380000") + id.right(4);
        putOrder(server(), o);
        // The updates build on each other: state 2 runs this one and the next, state 3 runs all
        // three, so a later state also has the columns of the earlier steps.
        if (state >= 1)
            straight(QStringLiteral(
                         "update Wxjl set Wxjl_Khwxzt=1, Wxjl_Fc_Fcrq='2024-05-02', Wxjl_Fc_Wxdmc='华硕授权维修中心',"
                         " Wxjl_Fc_Wxdlxr='周工', Wxjl_Fc_Wxdlxdh='020-85550001', Wxjl_Fc_jbr='张伟' where Wxjl_ID=")
                     + q(id));
        // The repair amount enters the statement unquoted and must be a valid SQL value as it
        // stands. The new serial ends in the last four characters of the order id.
        if (state >= 2)
            straight(QStringLiteral(
                         "update Wxjl set Wxjl_Khwxzt=2, Wxjl_Fh_Fhrq='2024-05-06', Wxjl_Fh_jbr='李娜', Wxjl_Fh_je=%1,"
                         " Wxjl_Fh_cb=80, Wxjl_Fh_wxcs='更换主板', Wxjl_Fh_ch='NEW-%2', Wxjl_Fh_bz='返回备注' where "
                         "Wxjl_ID=%3")
                         .arg(repaired, id.right(4), q(id)));
        // The settled amount is 120 whatever `repaired` says, so another repair amount makes the
        // two columns differ.
        if (state == StateSettled)
            straight(QStringLiteral(
                         "update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_Qjrq='2024-05-08', Wxjl_Qj_jbr='张伟', Wxjl_Qj_je=120,"
                         " Wxjl_Qj_Fkfs='现金', Wxjl_Qj_bz='已付' where Wxjl_ID=")
                     + q(id));
        return id;
    }

    // An in-store order in `state` with the given estimate lines (item id, name, amount), dispatched
    // to `technician`, completed at cost 280 and amount 500; settled (500 on 现金) in state 3.
    QString inStore(int state, const QList<std::tuple<QString, QString, int>>& lines = {},
                    const QString& technician = QStringLiteral("王强"), const QString& chain = QStringLiteral("01"))
    {
        const QString id = unique("WXS");
        OrderRow o(id, unique("店内客户"), KindInStore, 0, chain);
        o.phone = QStringLiteral("1390000") + id.right(4);
        putOrder(server(), o);
        QString names;
        int total = 0;
        for (const auto& [item, name, amount] : lines) {
            straight(QStringLiteral(
                         "insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID) values"
                         " (%1, %2, 0, %3, '', %4)")
                         .arg(q(item), q(name))
                         .arg(amount)
                         .arg(q(id)));
            // Each name is closed by a semicolon: lines A at 120 and B at 30 give "A;B;" and a
            // total of 150.
            names += name + QLatin1Char(';');
            total += amount;
        }
        // Estimate, dispatch and completion columns are filled whatever the state, so only
        // Wxjl_Khwxzt tells the step. The estimate amount is the sum of the lines, while the
        // completion amount stays 500.
        straight(QStringLiteral(
                     "update Wxjl set Wxjl_Khwxzt=%1, Wxjl_Gj_Gjrq='2024-05-02', Wxjl_Gj_Gjjbr='王强', Wxjl_Gj_Wxxm=%2,"
                     " Wxjl_Gj_Je=%3, Wxjl_Pg_rq='2024-05-03', Wxjl_Pg_Yg=%4, Wxjl_Wg_Wgrq='2024-05-04',"
                     " Wxjl_Wg_Wgjbr='张伟', Wxjl_Wg_cb=280, Wxjl_Wg_je=500 where Wxjl_ID=%5")
                     .arg(state == StateSettled ? StateCompleted : state)
                     .arg(q(names))
                     .arg(total)
                     .arg(q(technician), q(id)));
        if (state == StateSettled)
            straight(QStringLiteral(
                         "update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_Qjrq='2024-05-08', Wxjl_Qj_jbr='张伟', Wxjl_Qj_je=500,"
                         " Wxjl_Qj_Fkfs='现金', Wxjl_Qj_Ygtc=7 where Wxjl_ID=")
                     + q(id));
        return id;
    }

    // The column list goes in as written, so several columns can be named with commas between
    // them.
    static QString column(const QString& id, const char* columns)
    {
        return selectedRows(
            QStringLiteral("select %1 from Wxjl where Wxjl_ID=%2").arg(QString::fromLatin1(columns), q(id)));
    }
    static QString state(const QString& id) { return column(id, "Wxjl_Khwxzt"); }

    // The page lists exactly the order: every date, every state.
    static void find(OrderListPage* page, const QString& id)
    {
        page->DateTimePicker1->setDate(QDate(2000, 1, 1));
        if (auto* box = page->findChild<QComboBox*>(QStringLiteral("AdvComboBox_zt"))) box->setCurrentIndex(0);
        page->Edit_Search->setText(id);
        // A failed ASSERT leaves only this function; the calling test runs on unless it checks for
        // the failure itself.
        ASSERT_TRUE(page->query());
        ASSERT_EQ(page->CDS.recordCount(), 1) << id.toStdString();
    }
    // A text the box does not have gives index -1, which clears the choice.
    static void choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

    print::DocumentOutput before;
    std::vector<PrintedTicket> printed;
};

}   // namespace qm::testing
