// The receipt reprint against the real server and a downloaded local file: the period it opens
// on, the operator's own sales narrowed at each change, and the receipt a loopback printer
// receives; the shift module's commands reached from the checkout's keys under their rights.
#include "pos/printing/ReceiptLayout.h"
#include "pos/printing/tests/JobListener.h"
#include "pos/printing/ui/ReceiptCommands.h"
#include "pos/printing/ui/TF_bdxp.h"
#include "pos/shift/ui/ShiftCommands.h"
#include "pos/shift/ui/TF_jb.h"
#include "pos/shift/ui/TF_xsjl.h"
#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/TestTools.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::pos;
using qm::pos::testing::JobListener;
using qm::testing::OnModal;

namespace {

// The fixture gives each test a cashier name of its own, full rights, a local file and a loopback
// printer, and the tests then drive the real windows. Sales go straight into the tables through
// write(), which picks the server or the local file by offline(), so one sale() serves both modes.
// The reprint form is built after its sales are in, and its data sets, the printer's jobs and the
// messages in sink are compared with what was written. posState() is global, so it is reset on
// both sides of a test.
QString u8(const char* s) { return QString::fromUtf8(s); }

class Reprint : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        static int run = 0;
        ++run;
        // The list is filtered by cashier, so a new name per test keeps rows left by an earlier
        // test out of the expected ids.
        cashier = QStringLiteral("补打%1").arg(run);
        pub().U_Name = cashier;
        posState().Net_zt = 1;
        posState().Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
        IniFile ini = IniFile::sysSetup();
        ini.eraseSection(kPrintStyle);
        DefaultPrintSet();
        // Written after the section is erased and DefaultPrintSet() has run, so the loopback
        // target is the last value stored for the printer.
        ini.writeString(kPrintStyle, QStringLiteral("AdvComboBox_Print"), printer.target());
        ini.writeInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), 3);
        today = QDate::currentDate();
        sink.shown.clear();
    }
    void TearDown() override
    {
        // The local file is closed and the route cleared before the base class takes down its own
        // part.
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        DemoServerTest::TearDown();
    }
    void write(const QString& text)
    {
        if (!offline()) {
            server().execStraight(text);
            return;
        }
        QString error;
        // A failed ASSERT here leaves only write(), not the test that called it; the test runs on
        // with the failure recorded.
        ASSERT_TRUE(localExec(text, &error)) << text.toStdString() << ": " << error.toStdString();
    }
    QString at(const char* time) const { return fmt::date(today) + QLatin1Char(' ') + QString::fromLatin1(time); }
    // A sale head with one line of goods 00002, as the save leaves them.
    void sale(const QString& id, const QString& who, const QString& when, const char* salesperson)
    {
        // Due, received and cash are all 329, so the change is zero; the print test relies on that
        // when it looks for 0.00. The goods line below carries the same id, time and cashier, one
        // piece at 329.
        write(QStringLiteral("insert into PJ_CK (id, Date_Time, U_Name, W_Name, C_id, C_Name, Personnel_Name, YS_je, "
                             "SS_je, FK_Xj, Dj_zt) values (%1, %2, %3, '主仓库', '', '零售客户', %4, 329, 329, 329, 1)")
                  .arg(sql::quote(id), sql::quote(when), sql::quote(who), sql::quote(u8(salesperson))));
        write(QStringLiteral(
                  "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, W_Name, Date_Time, U_Name, T_P_Unit, "
                  "ch) values (%1, 4, 'POS销售', '00002', 329, 1, 1, '主仓库', %2, %3, '条', '')")
                  .arg(sql::quote(id), sql::quote(when), sql::quote(who)));
    }
    void download()
    {
        QStringList failures;
        // The engine reports by text lines, so a failure is recognised by the words for error or
        // failure in a line, and those lines become the assertion's message.
        UpdateClient engine([&](const QString& line) {
            if (line.contains(u8("出错")) || line.contains(u8("失败"))) failures << line;
        });
        engine.Update_Client({});
        ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        QString r;
        ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    }
    static QStringList ids(DataSet& ds)
    {
        QStringList out;
        // A data set that is not active gives an empty list instead of being read. The ids are
        // sorted afterwards, so comparisons do not depend on the order of the query.
        for (int row = 0; ds.active() && row < ds.recordCount(); ++row)
            out << ds.valueAt(row, ds.fieldIndex(QStringLiteral("id"))).toString();
        out.sort();
        return out;
    }

    QString cashier;
    QDate today;
    // Being a member, the listener exists before SetUp() runs and can already give its target
    // there.
    JobListener printer;
};

TEST_F(Reprint, OpensOnTodayListsOwnSalesAndNarrowsAtEachChange)
{
    const QString a = cashier + QStringLiteral("-LS1001"), b = cashier + QStringLiteral("-LS1002");
    sale(a, cashier, at("09:00:00"), "张伟");
    sale(b, cashier, at("10:00:00"), "李娜");
    // The period runs from 00:01:01 to the opening time 20:00:00. This sale lies one second before
    // it and the next one a second after it, so both ends are checked to the second.
    sale(cashier + QStringLiteral("-EARLY"), cashier, at("00:01:00"), "张伟");
    sale(cashier + QStringLiteral("-LATER"), cashier, at("20:00:01"), "张伟");
    sale(cashier + QStringLiteral("-YDAY"), cashier, fmt::date(today.addDays(-1)) + u8(" 09:00:00"), "张伟");
    sale(QStringLiteral("LS-OTHER-") + cashier, QStringLiteral("admin"), at("09:30:00"), "张伟");

    const QDateTime opened = fmt::wallClock(today, QTime(20, 0, 0));
    TF_bdxp form({QString(), u8("张伟"), u8("李娜")}, nullptr, opened);
    EXPECT_EQ(fmt::dateTime(form.DateTimePicker1->dateTime()), at("00:01:01"));
    EXPECT_EQ(form.DateTimePicker2->dateTime(), opened);
    EXPECT_EQ(form.ComboBox_yg->itemText(0), u8("所有员工"));
    EXPECT_EQ(ids(form.CDS_DJ), (QStringList{a, b}));
    EXPECT_TRUE(form.CDS_DJ.hasField(QStringLiteral("jf_1")));
    // Two sales are listed with one goods line each, so a count of 1 shows that the details cover
    // a single sale, not the whole list.
    EXPECT_EQ(form.CDS_Mx.recordCount(), 1);

    // Index 2 is the third name passed to the form, the salesperson of the second sale; index 0
    // brings back everyone.
    form.ComboBox_yg->setCurrentIndex(2);
    EXPECT_EQ(ids(form.CDS_DJ), QStringList{b});
    form.ComboBox_yg->setCurrentIndex(0);

    const struct {
        const char* typed;
        // The typed text may stand anywhere in the id, since the ids begin with the cashier's
        // name. "L" also occurs in the EARLY, LATER and LS-OTHER ids, so the first step shows that
        // period and cashier still apply while typing.
        QStringList found;
    } steps[] = {{"L", {a, b}}, {"LS100", {a, b}}, {"LS1001", {a}}, {"LS10012", {}}};
    for (const auto& step : steps) {
        // Only the characters not yet in the box are typed: with "L" there, the step "LS100" sends
        // "S100".
        QTest::keyClicks(form.Edit_id, QString::fromLatin1(step.typed).mid(form.Edit_id->text().size()));
        EXPECT_EQ(ids(form.CDS_DJ), step.found) << step.typed;
    }
    // Once no sale matches, the last sale's goods must not stay behind; a closed data set and an
    // empty one both pass.
    EXPECT_FALSE(form.CDS_Mx.active() && form.CDS_Mx.recordCount() > 0);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('\n').toStdString();
}

// Enter prints the current sale's receipt and closes; a double-click in the list does nothing.
TEST_F(Reprint, EnterPrintsTheReceiptADoubleClickDoesNotOnlineAndOffline)
{
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        if (!online) {
            // The download runs before the state changes to 2; the offline sale is written after
            // it.
            download();
            posState().Net_zt = 2;
        }
        const QString number = cashier + (online ? QStringLiteral("-ON") : QStringLiteral("-OFF"));
        sale(number, cashier, at("08:00:00"), "张伟");
        TF_bdxp form({QString()}, nullptr, fmt::wallClock(today, QTime(23, 0, 0)));
        form.show();
        // The offline pass expects the -OFF sale alone, so the -ON sale of the first pass must not
        // appear in it.
        ASSERT_EQ(ids(form.CDS_DJ), QStringList{number});
        // Jobs add up over both passes, so counts are taken relative to this one.
        const std::size_t before = printer.jobs(0, 0).size();
        const QRect cell = form.DBGridEh1->visualRect(form.DBGridEh1->model()->index(0, 0));
        QTest::mouseDClick(form.DBGridEh1->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(printer.jobs(before + 1, 300).size(), before);

        form.Edit_id->setFocus();
        QTest::keyClick(form.Edit_id, Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        const auto jobs = printer.jobs(before + 1);
        ASSERT_EQ(jobs.size(), before + 1) << sink.texts().join('\n').toStdString();
        // The job holds raw printer bytes, so the expected text is encoded to GBK before the
        // search.
        EXPECT_TRUE(jobs.back().contains(gbk::encode(u8("找零金额：0.00"))));
        EXPECT_TRUE(jobs.back().contains(gbk::encode(number)));
    }
}

// F2, F5 and F8 on the checkout screen open the reprint, the records and the handover; a
// cashier without the right is refused and nothing opens.
TEST_F(Reprint, TheCheckoutKeysOpenTheirWindowsUnderTheirRights)
{
    registerReceiptCommands();
    registerShiftCommands();
    posState().DLsj = fmt::dateTime(QDateTime::currentDateTime());
    TForm1 screen;
    auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        screen.AdvEdit1KeyDown(&event);
    };
    struct Case {
        int key;
        int right;   // its position in the counter rights
    };
    for (const Case c : {Case{Qt::Key_F2, 7}, Case{Qt::Key_F5, 8}, Case{Qt::Key_F8, 9}}) {
        SCOPED_TRACE(c.key);
        int seen = 0;
        OnModal<QDialog> close([&](QDialog* d) {
            const QString name = d->objectName();
            // Only these three windows count; another dialog is closed without being counted, so
            // it cannot stand in for the expected one.
            if (name == QStringLiteral("F_bdxp") || name == QStringLiteral("F_xsjl") || name == QStringLiteral("F_jb"))
                ++seen;
            d->reject();
        });
        press(c.key);
        EXPECT_EQ(seen, 1);
        // Positions count from 1 and the string from 0, so right 7 is character 6. It is set back
        // at the end of the pass so that the next key starts with full rights.
        posState().Posqx[c.right - 1] = QLatin1Char('0');
        sink.shown.clear();
        OnModal<QDialog> none([&](QDialog* d) {
            ++seen;
            d->reject();
        });
        press(c.key);
        // Events still in the queue get time to run, so a window opened late would raise the count
        // too.
        QTest::qWait(30);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(sink.texts(), QStringList{u8("您没有权限操作该功能！")});
        posState().Posqx[c.right - 1] = QLatin1Char('1');
    }
}

}   // namespace
