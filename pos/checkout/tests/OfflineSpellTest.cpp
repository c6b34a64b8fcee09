// The counter after an offline spell, driven as a cashier works it: signed in through the real
// sign-in as a demo cashier, Ctrl+1 to go offline, sales saved on the local file, Ctrl+1 back
// online (with and without the server restarted meanwhile), Ctrl+2 to upload; and its first
// start through the real wizard, online and then without the server.
#include "CheckoutFixture.h"
#include "pos/data/DataUpload.h"
#include "pos/data/ui/TF_Data_Update.h"
#include "pos/data/ui/TF_Net_ZT.h"
#include "pos/checkout/ui/TF_qd.h"
#include "pos/signin/ui/TF_dl_zt.h"
#include "core/net/DataModule.h"
#include "core/net/SignInProof.h"
#include <QProgressBar>
#include <QStackedWidget>

namespace {

using namespace checkout_testing;

const QString kCashier = QStringLiteral("收银员小陈");
const QString kCashierPassword = QStringLiteral("xiaochen");

// The counter of a network installation whose wizard stored the server, on a connection nobody
// has signed in on, its local file as shipped.
class CashierCounter : public CheckoutScreen {
protected:
    void SetUp() override
    {
        CheckoutScreen::SetUp();
        server().connectClient();
        IniFile ini = IniFile::sysSetup();
        ini.writeInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 2);
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Port"), QString::number(server().port()));
    }
    void TearDown() override
    {
        forgetSignIn();
        CheckoutScreen::TearDown();
    }
    // The checkout's boxes for the operator signed in, the sale in the main warehouse.
    void readyToSell()
    {
        form->prepareCheckout();
        form->AdvComboBox_ck->setCurrentIndex(int(pub().Ware_Name.indexOf(QStringLiteral("主仓库"))));
        form->sale.warehouse = QStringLiteral("主仓库");
        sink.shown.clear();
    }
    void signInCashier()
    {
        QStringList names;
        ASSERT_TRUE(Load_Czy(DM().CDS_Czy, names));
        ASSERT_EQ(handoverSignIn(DM().CDS_Czy, kCashier, kCashierPassword), PosSignInResult::Done)
            << sink.texts().join('|').toStdString();
        ASSERT_EQ(pub().U_Name, kCashier);
    }
    // Ctrl+1 with the state chosen by its key (F1 online, F2 offline) and F4; the messages the
    // switch gave, and whether its window was still open after F4.
    bool switchTo(bool online, QStringList* told = nullptr)
    {
        bool stayedOpen = false;
        sink.shown.clear();
        OnModal<TF_Net_ZT> window([&](TF_Net_ZT* w) {
            EXPECT_TRUE(becomesActive(w));
            key(w, online ? Qt::Key_F1 : Qt::Key_F2);
            key(w, Qt::Key_F4);
            stayedOpen = w->isVisible();
            if (w->isVisible()) w->reject();
        });
        key(form->AdvEdit1, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(window.seen(), 1);
        if (told) *told = sink.texts();
        return !stayedOpen;
    }
    // One sale of a piece of memory, paid in cash; offline its number on the local file.
    QString sell()
    {
        scan(QStringLiteral("00002"));
        EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1) << sink.texts().join('|').toStdString();
        const bool saved = checkout([&](TF_jz* w) { key(w->AdvEdit_xj, Qt::Key_F5); });
        EXPECT_TRUE(saved) << sink.texts().join('|').toStdString();
        EXPECT_TRUE(form->sale.CDS_Ls.isEmpty());
        return offline() ? localText(QStringLiteral("select id from PJ_CK order by auto_id desc limit 1")) : QString();
    }
    static QString cashierSalesOnServer()
    {
        return queryRows(QStringLiteral("select count(*) from PJ_CK where U_Name=") + sql::quote(kCashier));
    }
    // Ctrl+2 and F5: the upload's log.
    QStringList upload()
    {
        QStringList log;
        OnModal<TF_Data_Update> window([&](TF_Data_Update* w) {
            EXPECT_TRUE(becomesActive(w));
            key(w, Qt::Key_F5);
            log = w->Memo1->toPlainText().split(QLatin1Char('\n'));
            w->reject();
        });
        key(form->AdvEdit1, Qt::Key_2, Qt::ControlModifier);
        EXPECT_EQ(window.seen(), 1);
        return log;
    }
    static QString localText(const QString& sql)
    {
        DataSet d;
        QString error;
        EXPECT_TRUE(localSelect(sql, d, &error)) << sql.toStdString() << ": " << error.toStdString();
        return d.active() && !d.isEmpty() ? d.value(0).toString() : QString();
    }
    static QString unsent() { return localText(QStringLiteral("select count(*) from PJ_CK where POSXS_ZT=0")); }
    // How often the server booked each of the numbers (online, through the counter's route).
    static QString bookedOnServer(const QStringList& numbers)
    {
        QStringList quoted;
        for (const QString& n : numbers) quoted << sql::quote(n);
        return queryRows(QStringLiteral("select id, count(*) from PJ_CK where id in (") + quoted.join(',')
                         + QStringLiteral(") group by id order by id"));
    }
    static QString onceEach(QStringList numbers)
    {
        numbers.sort();
        for (QString& n : numbers) n += QStringLiteral("|1");
        return numbers.join('\n');
    }
    QString hint() const { return statusPaneText(StatusPane::Hints); }
};

// The cashier signed in online and the local file downloaded.
class OfflineSpell : public CashierCounter {
protected:
    void SetUp() override
    {
        CashierCounter::SetUp();
        signInCashier();
        download();
        readyToSell();
    }
};

// ---- going offline and back, as often as the network asks

struct Trip {
    const char* name;
    bool restartWhileOffline;   // the server restarted while the counter worked offline
    bool restartWhileOnline;    // ... or after the counter came back, before the upload
};

class OfflineTrips : public OfflineSpell, public ::testing::WithParamInterface<Trip> {};

TEST_P(OfflineTrips, BackOnlineTheCashierWorksAndUploadsWithoutSigningInAgain)
{
    QStringList sold;
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        ASSERT_TRUE(switchTo(false));
        EXPECT_EQ(posState().Net_zt, 2);
        EXPECT_EQ(hint(), QStringLiteral("网络状态：断网"));
        const QStringList now{sell(), sell()};
        EXPECT_EQ(unsent(), QStringLiteral("2"));
        if (GetParam().restartWhileOffline) server().restart();

        QStringList told;
        ASSERT_TRUE(switchTo(true, &told)) << told.join('|').toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
        EXPECT_EQ(posState().Net_zt, 1);
        EXPECT_EQ(hint(), QStringLiteral("网络状态：联网"));
        if (GetParam().restartWhileOnline) server().restart();

        // Online calls the server answers only to a signed-in operator go through.
        sink.shown.clear();
        const QString before = cashierSalesOnServer();
        EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();

        const QStringList log = upload();
        EXPECT_EQ(log.value(log.size() - 2),
                  QStringLiteral("共 2 笔：上传 2 笔，已上传过 0 笔，被拒绝 0 笔，未上传 0 笔"))
            << log.join('\n').toStdString();
        EXPECT_EQ(log.last(), QStringLiteral("上传数据完成！"));
        EXPECT_EQ(unsent(), QStringLiteral("0"));
        sold << now;
        EXPECT_EQ(bookedOnServer(sold), onceEach(sold));
        // An online sale after the trip books as the cashier.
        sell();
        EXPECT_EQ(cashierSalesOnServer().toInt(), before.toInt() + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Restarts, OfflineTrips,
                         ::testing::Values(Trip{"ServerRunsThroughout", false, false},
                                           Trip{"ServerRestartedWhileOffline", true, false},
                                           Trip{"ServerRestartedAfterGoingOnline", false, true}),
                         [](const ::testing::TestParamInfo<Trip>& p) { return std::string(p.param.name); });

// ---- a sign-in the server no longer takes

TEST_F(OfflineSpell, APasswordChangedAtTheServerMeanwhileIsToldAndTheCounterStaysOffline)
{
    ASSERT_TRUE(switchTo(false));
    const QString number = sell();
    // Another password given at the server while the counter was offline.
    server().storePassword(kCashier, hashPassword(QStringLiteral("xiaochen-new")));
    struct Restore {
        ~Restore() { server().storePassword(kCashier, hashPassword(kCashierPassword)); }
    } restore;

    QStringList told;
    EXPECT_FALSE(switchTo(true, &told));
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("服务器返回提示！"))) << told.front().toStdString();
    EXPECT_NE(told.front(), QStringLiteral("服务器返回提示！")) << "the server's reason is shown";
    EXPECT_EQ(posState().Net_zt, 2);
    EXPECT_EQ(hint(), QStringLiteral("网络状态：断网"));

    // The offline upload signs in on its own connection: refused the same way, nothing sent.
    const QStringList log = upload();
    EXPECT_FALSE(log.contains(QStringLiteral("上传数据完成！"))) << log.join('\n').toStdString();
    ASSERT_GE(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log.value(log.size() - 2).startsWith(QStringLiteral("服务器返回提示！")))
        << log.join('\n').toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("上传未完成！本次没有上传销售，留待下次上传。"));
    EXPECT_EQ(unsent(), QStringLiteral("1"));
    EXPECT_EQ(posState().Net_zt, 2);

    // Offline work goes on meanwhile.
    sell();
    EXPECT_EQ(unsent(), QStringLiteral("2"));
    EXPECT_FALSE(number.isEmpty());
}

// ---- what the upload's last line says

TEST_F(OfflineSpell, TheUploadEndsWithCompleteOnlyWhenEverySaleIsOnTheServer)
{
    ASSERT_TRUE(switchTo(false));
    const QStringList sold{sell(), sell()};
    ASSERT_TRUE(switchTo(true));
    // A connection the cashier is not signed in on (a sign-in forgotten, say): every sale refused.
    forgetSignIn();
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server().port())));
    QStringList log = upload();
    EXPECT_EQ(log.value(log.size() - 2), QStringLiteral("共 2 笔：上传 0 笔，已上传过 0 笔，被拒绝 2 笔，未上传 0 笔"))
        << log.join('\n').toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("上传未完成！被拒绝 2 笔（请先登录操作员！），留待下次上传。"));
    EXPECT_EQ(log.filter(QStringLiteral("上传数据完成！")).size(), 0);
    EXPECT_EQ(unsent(), QStringLiteral("2"));

    // Signed in again (the handover's sign-in): each sale goes once, nothing is lost.
    signInCashier();
    log = upload();
    EXPECT_EQ(log.last(), QStringLiteral("上传数据完成！")) << log.join('\n').toStdString();
    EXPECT_EQ(unsent(), QStringLiteral("0"));
    EXPECT_EQ(bookedOnServer(sold), onceEach(sold));

    // A mark lost after the server took the sale: answered as already there, which is complete.
    localWrite(QStringLiteral("update PJ_CK set POSXS_ZT=0 where id=") + sql::quote(sold.front()));
    log = upload();
    EXPECT_EQ(log.value(log.size() - 2), QStringLiteral("共 1 笔：上传 0 笔，已上传过 1 笔，被拒绝 0 笔，未上传 0 笔"))
        << log.join('\n').toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("上传数据完成！"));
    EXPECT_EQ(bookedOnServer(sold), onceEach(sold));

    // The server gone: not reached, told with the reason, left for the next upload.
    localWrite(QStringLiteral("update PJ_CK set POSXS_ZT=0 where id=") + sql::quote(sold.back()));
    server().stop();
    log = upload();
    server().restart();
    EXPECT_EQ(log.last(), QStringLiteral("上传未完成！未上传 1 笔（连接服务器失败！），留待下次上传。"))
        << log.join('\n').toStdString();
    EXPECT_EQ(unsent(), QStringLiteral("1"));
}

}   // namespace

namespace {

// ---- the same counter on both sides

class OnBothSides : public OfflineSpell, public ::testing::WithParamInterface<int> {};

TEST_P(OnBothSides, TheBoxBarcodeSellsABoxAndARecalledLineShowsItsStock)
{
    if (GetParam() == 2) {
        ASSERT_TRUE(switchTo(false));
    }
    ASSERT_EQ(posState().Net_zt, GetParam());
    // The screen-cleaning fluid: by the box (barcode …894) or by the bottle (…895), 5 boxes in stock.
    {
        OnModal<TF_Select_Unit> chooser([](TF_Select_Unit* d) { d->reject(); });
        scan(QStringLiteral("6901234567894"));
        EXPECT_EQ(chooser.seen(), 0) << "the box's own barcode names its unit";
    }
    DataSet& ls = form->sale.CDS_Ls;
    ASSERT_EQ(ls.recordCount(), 1) << sink.texts().join('|').toStdString();
    EXPECT_EQ(field(ls, 0, "T_P_Unit"), QStringLiteral("箱"));
    EXPECT_EQ(lineMoney(0, "dj"), yuan(144));
    EXPECT_DOUBLE_EQ(ls.valueAt(0, ls.fieldIndex(QStringLiteral("Part_SL"))).toDouble(), 5.0);

    // Held, then recalled: the line shows the stock again.
    key(form->AdvEdit1, Qt::Key_End);
    ASSERT_TRUE(ls.isEmpty()) << sink.texts().join('|').toStdString();
    const QString number = queryRows(QStringLiteral("select max(id) from TempSheet where zt=41 and U_Name=")
                                     + sql::quote(kCashier));
    ASSERT_FALSE(number.isEmpty());
    OnModal<TF_qd> window([&](TF_qd* w) {
        EXPECT_TRUE(becomesActive(w));
        EXPECT_TRUE(w->CDS_List.locate(QStringLiteral("id"), number));
        key(w->Edit_id, Qt::Key_F5);
        if (w->isVisible()) w->reject();
    });
    key(form->AdvEdit1, Qt::Key_End);
    ASSERT_EQ(window.seen(), 1);
    ASSERT_EQ(ls.recordCount(), 1) << sink.texts().join('|').toStdString();
    EXPECT_EQ(form->sale.Temp_id, number);
    EXPECT_DOUBLE_EQ(ls.valueAt(0, ls.fieldIndex(QStringLiteral("Part_SL"))).toDouble(), 5.0);
    form->clearAllLines();
}

INSTANTIATE_TEST_SUITE_P(Counter, OnBothSides, ::testing::Values(1, 2), [](const ::testing::TestParamInfo<int>& p) {
    return std::string(p.param == 1 ? "Online" : "Offline");
});

}   // namespace

namespace {

// ---- the counter's first start

// The start-up wizard worked by the cashier: online or offline, then the cashier's sign-in.
// Whether it closed signed in; the messages it gave meanwhile in *told.
bool startWizard(bool online, QStringList* told, qm::ui::RecordingSink& sink)
{
    sink.shown.clear();
    TF_dl_zt wizard;
    wizard.wizard().setPause({});
    wizard.show();
    (online ? wizard.RadioButton1 : wizard.RadioButton2)->click();
    wizard.Button_Next1->click();
    if (wizard.PageControl1->currentIndex() == 3) {
        wizard.ComboBox_User->setEditText(kCashier);
        wizard.Edit_Pass->setText(kCashierPassword);
        wizard.Button_Login->click();
    }
    *told = sink.texts();
    return wizard.result() == QDialog::Accepted;
}

class FirstStart : public CashierCounter {
protected:
    void SetUp() override
    {
        CashierCounter::SetUp();
        setEndProcess([] {});
    }
    void TearDown() override
    {
        setEndProcess({});
        CashierCounter::TearDown();
    }
    // The network gone: the counter starts again without its server.
    static void serverOutOfReach()
    {
        ServerCallLock lock(serverCallLock());
        pub()._Server.reset();
        DM().Con1.close();
        forgetSignIn();
    }
};

TEST_F(FirstStart, AfterTheFirstOnlineSignInTheCounterSignsInAndSellsOffline)
{
    QStringList told;
    ASSERT_TRUE(startWizard(true, &told, sink)) << told.join('|').toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();

    serverOutOfReach();
    ASSERT_TRUE(startWizard(false, &told, sink)) << told.join('|').toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    EXPECT_EQ(posState().Net_zt, 2);
    EXPECT_EQ(pub().U_Name, kCashier);
    EXPECT_EQ(hint(), QStringLiteral("网络状态：断网"));

    readyToSell();
    ASSERT_TRUE(pub().Ware_Name.contains(QStringLiteral("主仓库"))) << pub().Ware_Name.join('|').toStdString();
    const QString number = sell();
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(number.startsWith(QStringLiteral("LS"))) << number.toStdString();
    EXPECT_EQ(unsent(), QStringLiteral("1"));
}

TEST_F(FirstStart, OfflineBeforeAnyDownloadTheCashierIsToldToDownloadFirst)
{
    // The wizard's offline choice: told, still on the first page, nothing stored.
    QStringList told;
    EXPECT_FALSE(startWizard(false, &told, sink));
    EXPECT_EQ(told, QStringList{kNoServerData});
    EXPECT_NE(posState().Net_zt, 2);

    // Online without a download (the fixture's sign-in takes none), then Ctrl+1 to go offline.
    // The wizard made the run's client id anew: the connection is made again under it.
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server().port())));
    server().signIn();
    ASSERT_TRUE(Load_Sys());
    EXPECT_TRUE(switchTo(false, &told));
    EXPECT_EQ(told, QStringList{kNoServerData});
    EXPECT_EQ(posState().Net_zt, 1);

    // Even so, the file's tables are there: an offline scan finds nothing, with no SQL error.
    posState().Net_zt = 2;
    sink.shown.clear();
    scan(QStringLiteral("00002"));
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty());
    for (const QString& text : sink.texts()) EXPECT_FALSE(text.contains(QStringLiteral("SQL"))) << text.toStdString();
}

}   // namespace
