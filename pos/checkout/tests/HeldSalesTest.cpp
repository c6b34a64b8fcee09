// Held sales on the screen, online through the server and offline into the local file: hold,
// recall, hold again, delete, the recall list's filters and periods, and the failures.
#include "pos/checkout/HeldSales.h"
#include "pos/checkout/tests/CheckoutFixture.h"
#include "pos/checkout/ui/TF_qd.h"
#include <QDateTimeEdit>

using namespace checkout_testing;

namespace {

// Runs every TEST_P below against both stores. Parameter 1 stays online, so held rows go through
// the server. Parameter 2 downloads the data and sets Net_zt to 2, after which the same steps work
// on the local file. Tests look at GetParam() only where the two differ, such as the prefix of the
// sheet number.
class HeldSales : public CheckoutScreen, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CheckoutScreen::SetUp();
        server().signIn();
        // Leftover rows of kind 41 would turn up in the recall list and in heldRows, so they go
        // before the test starts.
        serverExec(QStringLiteral("delete from TempSheet where zt=41"));
        if (GetParam() == 2) {
            download();
            posState().Net_zt = 2;
        }
        // The boxes as the sign-in fills them.
        if (form->AdvComboBox_ck->findText(QStringLiteral("主仓库")) < 0)
            form->AdvComboBox_ck->addItem(QStringLiteral("主仓库"));
        form->AdvComboBox_ck->setCurrentIndex(form->AdvComboBox_ck->findText(QStringLiteral("主仓库")));
        // The empty first entry means no salesperson, which puts 张伟 at index 1, where the list
        // test picks a name.
        form->AdvComboBox_yg->clear();
        form->AdvComboBox_yg->addItems({QString(), QStringLiteral("张伟"), QStringLiteral("李娜")});
        // Drops messages from the set-up, so whatever a test finds in the sink came from its own
        // steps.
        sink.shown.clear();
    }
    // The held rows as the counter's own store holds them.
    void heldRows(DataSet& rows)
    {
        // Ordering by P_ID makes row 0 the line of 00001 and row 1 that of 00003, which the row
        // numbers in the tests rely on. A failed select prints the messages shown so far.
        EXPECT_TRUE(
            Select_SQL(QStringLiteral("select id,P_ID,sl,dj,dzl,Provide_id,Provide_Name,W_Name,Personnel_Name,"
                                      "U_Name,Temp_DateTime,bz,dj_bz,ch from TempSheet where zt=41 order by P_ID"),
                       rows))
            << sink.texts().join('|').toStdString();
    }
    // Writes a held row directly instead of holding a sale, so a test can pick the operator, kind
    // and time freely. No member is written, which the list test relies on when it recalls such a
    // row.
    void insertHeld(const QString& id, const QString& operatorName, int kind, const QString& heldAt,
                    const QString& salesperson = {})
    {
        const QString text = QStringLiteral(
                                 "insert into TempSheet (id, P_ID, sl, dj, dzl, W_Name, Zt, U_Name, Date_Time, "
                                 "Temp_DateTime, Personnel_Name) values (")
            + sql::quote(id) + QStringLiteral(", '00003', 2, 50, 1, '主仓库', ") + QString::number(kind)
            + QStringLiteral(", ") + sql::quote(operatorName) + QStringLiteral(", '2026-01-01', ") + sql::quote(heldAt)
            + QStringLiteral(", ") + sql::quote(salesperson) + QStringLiteral(")");
        if (GetParam() == 2) localWrite(text);
        else serverExec(text);
    }
    // Keeps the order of the list, so comparing with a QStringList checks both which sheets are
    // shown and their sequence.
    static QStringList listed(TF_qd* w)
    {
        QStringList ids;
        for (int r = 0; r < w->CDS_List.recordCount(); ++r) ids << field(w->CDS_List, r, "id");
        return ids;
    }
    // End on an empty sale, with act working the recall window.
    void recallWindow(std::function<void(TF_qd*)> act)
    {
        // Set up before the key press, because act has to run while the window is open and key()
        // is still busy with it.
        OnModal<TF_qd> window([&](TF_qd* w) {
            EXPECT_TRUE(becomesActive(w));
            act(w);
            // act may have closed the window itself by recalling a sheet. Otherwise it is rejected
            // here so that the key press can finish.
            if (w->isVisible()) w->reject();
        });
        // End holds a sale that has lines and opens the recall list only when there are none, so
        // callers must come here with an empty sale.
        key(form->AdvEdit1, Qt::Key_End);
        // Without this count a window that never opened would go unnoticed, since none of the
        // checks inside act would have run.
        EXPECT_EQ(window.seen(), 1);
    }
};

TEST_P(HeldSales, AHeldSaleComesBackWithItsDiscountAndMemberAndIsReplacedWhenHeldAgain)
{
    const bool local = GetParam() == 2;
    form->OpenMember(QStringLiteral("M0001"));
    scan(QStringLiteral("00001"));
    scan(QStringLiteral("00003"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 2);
    // Single discounts the current line, so the cursor goes to 00001 first; the later checks
    // expect 0.9 in row 0.
    form->sale.CDS_Ls.first();
    applyDiscount(form->sale.CDS_Ls, DiscountChoice::Single, 0.9);
    // Taken now because holding empties the sale; the recall list must show the same amount in
    // zje.
    const Currency total = saleTotals(form->sale.CDS_Ls).amount;
    // The stock each line showed when scanned, which the recalled lines show again.
    QList<double> stockShown;
    for (int row = 0; row < 2; ++row)
        stockShown
            << form->sale.CDS_Ls.valueAt(row, form->sale.CDS_Ls.fieldIndex(QStringLiteral("Part_SL"))).toDouble();
    // If both stocks were zero, the comparison after the recall would pass even with the figures
    // lost.
    ASSERT_GT(stockShown.value(0) + stockShown.value(1), 0.0);

    key(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(form->Label25->text().isEmpty());
    DataSet rows;
    heldRows(rows);
    ASSERT_EQ(rows.recordCount(), 2);
    const QString number = field(rows, 0, "id");
    EXPECT_TRUE(number.startsWith(local ? QStringLiteral("T-") : QStringLiteral("ZC"))) << number.toStdString();
    EXPECT_EQ(field(rows, 1, "id"), number);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, rows.fieldIndex(QStringLiteral("dzl"))).toDouble(), 0.9);
    EXPECT_EQ(field(rows, 0, "Provide_id"), QStringLiteral("M0001"));
    EXPECT_EQ(field(rows, 0, "U_Name"), QStringLiteral("admin"));
    EXPECT_EQ(field(rows, 0, "dj_bz"), QStringLiteral("前台挂单"));
    EXPECT_EQ(field(rows, 0, "bz"), kModeSale);
    EXPECT_EQ(field(rows, 0, "Temp_DateTime").left(10), fmt::date(QDate::currentDate()));

    // Another sale with a member goes by meanwhile.
    form->OpenMember(QStringLiteral("M0002"));
    // Puts a different member through the screen, so M0001 after the recall can only have come
    // from the held rows.
    form->NextSheet();
    recallWindow([&](TF_qd* w) {
        // A failed ASSERT leaves only this lambda; recallWindow then still closes the window and
        // the test carries on.
        ASSERT_EQ(listed(w), QStringList{number});
        EXPECT_EQ(w->CDS_List.value(QStringLiteral("zje")).toCurrency(), total);
        EXPECT_EQ(w->CDS_Lines.recordCount(), 2);
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w->Edit_id, &f5);
        EXPECT_FALSE(w->isVisible());
    });
    DataSet& ls = form->sale.CDS_Ls;
    ASSERT_EQ(ls.recordCount(), 2);
    // The recalled number stays with the sale, and holding again uses it to replace the sheet
    // instead of adding a second one.
    EXPECT_EQ(form->sale.Temp_id, number);
    EXPECT_EQ(form->Label25->text(), QStringLiteral("M0001"));
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
    EXPECT_DOUBLE_EQ(ls.valueAt(0, ls.fieldIndex(QStringLiteral("DZL"))).toDouble(), 0.9);
    EXPECT_EQ(field(ls, 0, "T_P_Unit"), QStringLiteral("个"));
    EXPECT_EQ(field(ls, 0, "spbz"), QString());
    for (int row = 0; row < 2; ++row)
        EXPECT_DOUBLE_EQ(ls.valueAt(row, ls.fieldIndex(QStringLiteral("Part_SL"))).toDouble(), stockShown.value(row))
            << row;

    // One line taken off, held again: the same sheet with that line gone.
    ls.last();
    key(form->AdvEdit1, Qt::Key_Delete);
    key(form->AdvEdit1, Qt::Key_End);
    heldRows(rows);
    // Had the two old rows stayed beside the new one, there would be three here.
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(field(rows, 0, "id"), number);
    EXPECT_EQ(field(rows, 0, "P_ID"), QStringLiteral("00001"));

    // Deleted from the list after the question.
    recallWindow([&](TF_qd* w) {
        // The answers are used in order: the first deleteSheet gets No and leaves the sheet
        // listed, the second gets Yes and removes it.
        sink.scripted = {ui::Answer::No, ui::Answer::Yes};
        w->deleteSheet();
        EXPECT_EQ(listed(w), QStringList{number});
        w->deleteSheet();
        EXPECT_TRUE(listed(w).isEmpty());
        EXPECT_EQ(sink.texts().count(QStringLiteral("是否要删除该挂单信息?")), 2);
    });
    heldRows(rows);
    EXPECT_EQ(rows.recordCount(), 0);
}

TEST_P(HeldSales, TheListShowsTheOperatorsHeldSalesOfThePeriod)
{
    // Nothing held: an empty list, F5 does nothing.
    recallWindow([](TF_qd* w) {
        EXPECT_TRUE(listed(w).isEmpty());
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w->Edit_id, &f5);
        EXPECT_TRUE(w->isVisible());
    });
    const QString today = fmt::date(QDate::currentDate());
    const QString salesperson = form->AdvComboBox_yg->itemText(1);
    // Each row tests one edge: T-EARLY lies 31 seconds before the opening period, T-OPEN exactly
    // on its first second, T-OLD on an earlier day, T-OTHER belongs to another operator and
    // ZC-OFFICE has another kind.
    insertHeld(QStringLiteral("T-EARLY"), QStringLiteral("admin"), 41, today + QStringLiteral(" 00:00:30"));
    insertHeld(QStringLiteral("T-OPEN"), QStringLiteral("admin"), 41, today + QStringLiteral(" 00:01:01"), salesperson);
    insertHeld(QStringLiteral("T-OLD"), QStringLiteral("admin"), 41, QStringLiteral("2025-03-01 12:00:00"));
    insertHeld(QStringLiteral("T-OTHER"), QStringLiteral("张敏"), 41, today + QStringLiteral(" 00:05:00"));
    insertHeld(QStringLiteral("ZC-OFFICE"), QStringLiteral("admin"), 4, today + QStringLiteral(" 00:05:00"));
    recallWindow([&](TF_qd* w) {
        EXPECT_EQ(w->DateTimePicker1->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  today + QStringLiteral(" 00:01:01"));
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("T-OPEN")});
        w->choosePeriod(HeldPreset::All);
        // T-EARLY, T-OPEN and T-OLD. Widening the period lifts neither the operator filter nor the
        // one on kind.
        EXPECT_EQ(listed(w).size(), 3);
        w->Edit_id->setText(QStringLiteral("EAR"));
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("T-EARLY")});
        // The percent sign must be searched for literally; taken as an SQL wildcard it would match
        // all three sheets.
        w->Edit_id->setText(QStringLiteral("%"));
        EXPECT_TRUE(listed(w).isEmpty());
        w->Edit_id->clear();
        w->ComboBox_yg->setCurrentIndex(1);
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("T-OPEN")});
        EXPECT_EQ(w->ComboBox_yg->itemText(0), QStringLiteral("所有员工"));
        w->ComboBox_yg->setCurrentIndex(0);
        // Enter in the number box recalls the current sheet, which names no member.
        w->CDS_List.first();
        // recNo() counts from 1 while field() takes rows from 0.
        const QString chosen = field(w->CDS_List, w->CDS_List.recNo() - 1, "id");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        w->Edit_id->setFocus();
        QApplication::sendEvent(w->Edit_id, &enter);
        EXPECT_EQ(form->sale.Temp_id, chosen);
    });
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    EXPECT_TRUE(form->Label25->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Counter, HeldSales, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 2 ? "Offline" : "Online"; });

TEST(HeldSaleRules, ThePeriodsOfTheRecallList)
{
    const QDateTime now = fmt::wallClock(QDate(2026, 12, 16), QTime(15, 30, 0));   // a Wednesday
    // The hours 08:00 and 09:00 show which presets keep the chosen times: Today moves only the
    // dates, while the others set their own times.
    const HeldPeriod current{fmt::wallClock(QDate(2026, 12, 1), QTime(8, 0, 0)),
                             fmt::wallClock(QDate(2026, 12, 2), QTime(9, 0, 0))};
    struct Case {
        HeldPreset preset;
        const char* from;
        const char* to;
    };
    // With now on Wednesday the 16th, the week starts on Monday the 14th. ThisYear reaches back
    // twelve months to 2025-12-16, not to January 1. All but Today and Yesterday end at the last
    // second of the current day.
    const Case cases[] = {
        {HeldPreset::Today, "2026-12-16 08:00:00", "2026-12-16 09:00:00"},
        {HeldPreset::Yesterday, "2026-12-15 00:01:01", "2026-12-15 23:59:59"},
        {HeldPreset::ThisWeek, "2026-12-14 00:01:01", "2026-12-16 23:59:59"},
        {HeldPreset::ThisMonth, "2026-12-01 00:01:01", "2026-12-16 23:59:59"},
        {HeldPreset::ThisYear, "2025-12-16 00:01:01", "2026-12-16 23:59:59"},
        {HeldPreset::All, "2000-01-01 00:01:01", "2026-12-16 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const HeldPeriod p = heldPeriod(c.preset, current, now);
        EXPECT_EQ(fmt::dateTime(p.from), QString::fromLatin1(c.from));
        EXPECT_EQ(fmt::dateTime(p.to), QString::fromLatin1(c.to));
    }
    // The period the window opens with ends at now itself, 15:30:00, not at the end of the day.
    const HeldPeriod opening = defaultHeldPeriod(now);
    EXPECT_EQ(fmt::dateTime(opening.from), QStringLiteral("2026-12-16 00:01:01"));
    EXPECT_EQ(fmt::dateTime(opening.to), QStringLiteral("2026-12-16 15:30:00"));
}

// Only signs in; each test then brings about its own failure, offline or online.
class HeldSaleFailures : public CheckoutScreen {
protected:
    void SetUp() override
    {
        CheckoutScreen::SetUp();
        server().signIn();
    }
};

TEST_F(HeldSaleFailures, AFailedOfflineHoldWritesNothingAndKeepsTheSale)
{
    download();
    posState().Net_zt = 2;
    localWrite(QStringLiteral("insert into TempSheet (id, P_ID, sl, dj, dzl, Zt, U_Name, Temp_DateTime) values "
                              "('T-KEEP', '00001', 1, 1299, 1, 41, 'admin', '2026-01-01 10:00:00')"));
    // The disk fills up while the second line is written.
    const sql::Result trigger = localDatabase()->execNative(
        QStringLiteral("create trigger full_disk before insert on TempSheet when new.P_ID = '00003' "
                       "begin select raise(abort, 'database or disk is full'); end"));
    // The trigger refuses only 00003, so the line of 00001 is already written when the hold fails
    // and has to be undone.
    ASSERT_TRUE(trigger.ok) << trigger.error.toStdString();
    scan(QStringLiteral("00001"));
    scan(QStringLiteral("00003"));
    // Stands in for a recall, so that this hold has to replace the rows of T-KEEP.
    form->sale.Temp_id = QStringLiteral("T-KEEP");
    key(form->AdvEdit1, Qt::Key_End);
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("本地提示：\r"))) << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("disk is full")));
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 2);
    EXPECT_EQ(form->sale.Temp_id, QStringLiteral("T-KEEP"));
    DataSet rows;
    // Reads the table without a filter on kind, so a half-written sheet would show up under any
    // number.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id from TempSheet"), rows));
    ASSERT_EQ(rows.recordCount(), 1);   // the recalled sheet's rows were not deleted either
    EXPECT_EQ(field(rows, 0, "id"), QStringLiteral("T-KEEP"));
}

TEST_F(HeldSaleFailures, ARefusedOnlineHoldKeepsTheSale)
{
    // Goods taken out of the records while they stand on the sale.
    serverExec(
        QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, P_Member_Price, "
                       "P_StopUse, Kc_SP) select 'HS99', '临时商品', 'LSSP', '个', 10, 10, 0, 1 where not exists "
                       "(select 1 from PartBasic where P_ID='HS99')"));
    scan(QStringLiteral("HS99"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    // Must come after the scan, which needs the record, and before End, so that the server meets
    // an unknown P_ID when the sale is held.
    serverExec(QStringLiteral("delete from PartBasic where P_ID='HS99'"));
    key(form->AdvEdit1, Qt::Key_End);
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("服务器返回提示！"))) << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("HS99")));
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
}

}   // namespace
