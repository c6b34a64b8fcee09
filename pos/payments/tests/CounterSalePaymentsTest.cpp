// A counter sale paid through the channels, from the checkout screen to the books: the real
// server of the fixture, the stand-in scan-pay service on loopback TLS and the simulated
// payment library; saved online, or offline and then uploaded.
#include "pos/checkout/tests/CheckoutFixture.h"
#include "pos/checkout/ui/TF_jz.h"
#include "pos/data/DataUpload.h"
#include "pos/payments/PaymentLibrary.h"
#include "pos/payments/tests/PaymentsTestSupport.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "pos/payments/ui/PosPaymentChannels.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <QDirIterator>

using namespace qm;
using namespace qm::pos;
using namespace qm::pos::testing;

namespace {

const QString kAlipayAppId = QStringLiteral("2021000000000001");
const QString kWeChatAppId = QStringLiteral("wx0000000000000001");
const QString kMerchantKey = QStringLiteral("merchant-key-secret");
const QString kPrivateKeyBody = QStringLiteral("MIIBsecretkeybody");

// Scan-pay codes by the service's last two digits.
const QString kPaidCode = QStringLiteral("281234567890123400");
const QString kRefusedCode = QStringLiteral("281234567890123401");
const QString kStillPayingCode = QStringLiteral("281234567890123492");   // paid only after 9 queries
const QString kWalletCode = QStringLiteral("2800000001");

enum class Mode { Online, OfflineThenUploaded };

// The checkout screen of the counter's tests, with this module's channels installed.
class CounterSalePayments : public checkout_testing::CheckoutScreen, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        CheckoutScreen::SetUp();
        pub().Chain_ID = QStringLiteral("01");
        posState().u_yhje = Currency::fromInt(100);
        posState().xjyh = QStringLiteral("银行卡");
        server().signIn();
        IniFile::sysSetup().writeBool(QStringLiteral("F_jz"), QStringLiteral("CheckBox1"), false);

        rig.setUp();
        rig.startService();
        const QString key = inProgramFolder(QStringLiteral("merchant.pem"));
        writeTestFile(key,
                      QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + kPrivateKeyBody
                          + QStringLiteral("\n-----END PRIVATE KEY-----\n"));
        PaymentRig::writeScanPaySettings([&](QmPaySettings& s) {
            s.Zfb = true;
            s.Zfb_Appid = kAlipayAppId;
            s.Zfb_subject = QStringLiteral("测试消费");
            s.Zfb_private = key;
            s.Wx = true;
            s.Wx_APP_ID = kWeChatAppId;
            s.Wx_MCH_ID = QStringLiteral("1900000001");
            s.Wx_body = QStringLiteral("测试消费");
            s.Wx_KEYID = kMerchantKey;
        });
        installPaymentChannels();
        m_library = makeSimulatedPaymentLibrary();
        setPaymentLibraryForTesting(m_library.get());
        if (GetParam() == Mode::OfflineThenUploaded) {
            download();
            posState().Net_zt = 2;
        }
        sink.shown.clear();
    }
    void TearDown() override
    {
        expectNoSecretInTheLogs();
        setPaymentLibraryForTesting(nullptr);
        setPaymentChannels(nullptr);
        rig.tearDown();
        CheckoutScreen::TearDown();
    }

    // One line of the demo's 1299.00 goods; the telephone box names the sale in the books.
    void ringUp(const QString& telephone)
    {
        scan(QStringLiteral("00001"));
        ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 1) << told();
        form->Edit_tel->setText(telephone);
    }
    // Works the payment dialog that the next click opens.
    template <class D> static void inNextDialog(std::function<void(D*)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "no payment dialog";
            act(d);
        });
    }
    static void scanPay(TF_jz* w, const QString& code, bool thenLeave)
    {
        inNextDialog<TF_Sbzf>([code, thenLeave](TF_Sbzf* d) {
            d->Edit_Code->setText(code);
            d->pay();
            if (thenLeave) d->reject();
        });
        w->Button_Sb->click();
    }
    static void walletPay(TF_jz* w, QLineEdit* field, QPushButton* button, const QString& amount)
    {
        typeAmount(field, amount);
        inNextDialog<LibraryPayDialog>([](LibraryPayDialog* d) {
            d->Edit_Code->setText(kWalletCode);
            d->save();
        });
        button->click();
        EXPECT_TRUE(field->isReadOnly()) << "not charged";
        (void)w;
    }
    static void typeAmount(QLineEdit* field, const QString& amount)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, amount);
    }

    // The head as the server keeps it, after the upload when the sale was saved offline; the
    // counter's own row must agree with it.
    std::string bookedHead(const QString& telephone)
    {
        const QString sql = QStringLiteral("select FK_Xj, FK_Xyk, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, SS_je, Settlement, "
                                           "ZfbWx_ID from PJ_CK where InvoiceNO = ")
            + sql::quote(telephone);
        if (GetParam() == Mode::Online) return qm::testing::selectedRows(sql).toStdString();
        const QString local = qm::testing::selectedRows(sql);   // routed to the local file while offline
        posState().Net_zt = 1;
        DataUpload run([](const QString&) {});
        EXPECT_TRUE(run.Data_Upload());
        EXPECT_EQ(run.counts().sent, 1);
        const QString booked = qm::testing::selectedRows(sql);
        posState().Net_zt = 2;
        EXPECT_EQ(booked.toStdString(), local.toStdString());
        return booked.toStdString();
    }
    // A telephone of its own for each sale of the suite: the server is shared by its tests.
    static QString telephone()
    {
        static int sale = 0;
        return QStringLiteral("139%1").arg(++sale, 8, 10, QLatin1Char('0'));
    }
    std::string told() const { return sink.texts().join('\n').toStdString(); }
    int libraryCharges() const
    {
        QFile f(inProgramFolder(QStringLiteral("log/qmpay_sim.log")));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return int(QString::fromUtf8(f.readAll()).count(QStringLiteral("Zfb_Pay order=")));
    }

    // Every log and journal of the run: the counter's folder, the service's log and the
    // server's output.
    void expectNoSecretInTheLogs()
    {
        QStringList files;
        QDirIterator logs(inProgramFolder(QStringLiteral("log")), QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) files << logs.next();
        files << inProgramFolder(QStringLiteral("service.log"))
              << server().serverFolder() + QStringLiteral("/../server.log");
        int read = 0;
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            ++read;
            const QString text = QString::fromUtf8(f.readAll());
            for (const QString& secret : {kToken, kAlipayAppId, kWeChatAppId, kMerchantKey, kPrivateKeyBody, kPaidCode})
                EXPECT_FALSE(text.contains(secret)) << path.toStdString() << " holds " << secret.toStdString();
        }
        EXPECT_GE(read, m_logsWritten) << "the journal, the library's and the service's logs";
        for (const QString& text : sink.texts())
            for (const QString& secret : {kToken, kAlipayAppId, kWeChatAppId, kMerchantKey})
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }

    PaymentRig rig;
    // The logs this test's own run writes; a sale that reaches neither the library nor the
    // service writes only the journal, whatever earlier tests left in the folder.
    int m_logsWritten = 3;

private:
    std::unique_ptr<PaymentLibrary> m_library;
};

TEST_P(CounterSalePayments, ARefusedOrAbandonedScanPayBooksNoScanPayPart)
{
    const QString tel = telephone();
    ringUp(tel);
    EXPECT_TRUE(checkout([&](TF_jz* w) {
        scanPay(w, kRefusedCode, true);
        scanPay(w, kStillPayingCode, true);
        EXPECT_FALSE(w->AdvEdit_Sb->isReadOnly());
        // The unpaid amount cannot be confirmed; cleared, the sale is paid in cash.
        sink.shown.clear();
        w->Button_OK->click();
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("扫呗支付未完成，请先扫码付款或清除扫呗金额！")});
        typeAmount(w->AdvEdit_Sb, QStringLiteral("0"));
        w->Button_OK->click();
    })) << told();
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty()) << told();
    EXPECT_EQ(bookedHead(tel), "1299|0|0|0|0|0|1299|现金|");
    EXPECT_GE(rig.book().paths().size(), 2);   // both attempts reached the service
}

TEST_P(CounterSalePayments, EachChargedPartIsBookedInItsColumnWithItsReference)
{
    // A scan-pay part, the rest in cash.
    const QString first = telephone();
    ringUp(first);
    QString scanOrder;
    EXPECT_TRUE(checkout([&](TF_jz* w) {
        typeAmount(w->AdvEdit_Sb, QStringLiteral("299"));
        scanPay(w, kPaidCode, false);
        EXPECT_TRUE(w->AdvEdit_Sb->isReadOnly());
        scanOrder = w->amounts.Fkbz;
        w->Button_OK->click();
    })) << told();
    ASSERT_EQ(scanOrder.size(), 20) << scanOrder.toStdString();
    EXPECT_EQ(bookedHead(first), (QStringLiteral("1000|0|0|0|299|0|1299|扫呗|") + scanOrder).toStdString());

    // Part through the library, the rest as typed: by bank card.
    const QString second = telephone();
    ringUp(second);
    QString walletOrder;
    EXPECT_TRUE(checkout([&](TF_jz* w) {
        walletPay(w, w->AdvEdit_zfb, w->Button_zfb, QStringLiteral("1000"));
        EXPECT_EQ(w->amounts.Fkfs_Zt, kMixedPayment);
        walletOrder = w->amounts.Fkbz;
        typeAmount(w->AdvEdit_xyk, QStringLiteral("299"));
        w->Button_OK->click();
    })) << told();
    ASSERT_TRUE(walletOrder.startsWith(QStringLiteral("ZFK"))) << walletOrder.toStdString();
    EXPECT_EQ(bookedHead(second), (QStringLiteral("0|299|1000|0|0|0|1299|银行卡|") + walletOrder).toStdString());
}

// A counter whose Deploy.ini names no payment library, as shipped: the wallet's charge is
// refused before anything is charged, and the sale is not booked as paid by the wallet.
TEST_P(CounterSalePayments, WithNoLibraryNamedAWalletChargeIsRefusedAndNothingIsBookedToIt)
{
    setPaymentLibraryForTesting(nullptr);
    ASSERT_EQ(paymentLibrary(), nullptr);
    m_logsWritten = 1;
    const QString tel = telephone();
    ringUp(tel);
    const int charges = libraryCharges();
    EXPECT_TRUE(checkout([&](TF_jz* w) {
        typeAmount(w->AdvEdit_zfb, QStringLiteral("10"));
        inNextDialog<LibraryPayDialog>([](LibraryPayDialog* d) {
            d->Edit_Code->setText(kWalletCode);
            d->save();
            EXPECT_TRUE(d->isVisible());
            d->reject();
        });
        sink.shown.clear();
        w->Button_zfb->click();
        EXPECT_EQ(sink.texts(), QStringList{kNoLibraryMessage});
        EXPECT_EQ(w->amounts.Fkfs_Zt, kMixedPayment);
        EXPECT_TRUE(w->amounts.Fkbz.isEmpty());
        EXPECT_FALSE(w->AdvEdit_zfb->isReadOnly());
        // The customer pays in cash instead.
        typeAmount(w->AdvEdit_zfb, QStringLiteral("0"));
        w->Button_OK->click();
    })) << told();
    EXPECT_EQ(libraryCharges(), charges);
    EXPECT_TRUE(form->sale.payments.empty());
    EXPECT_EQ(bookedHead(tel), "1299|0|0|0|0|0|1299|现金|");
}

// A sale paid partly by scan-pay and partly through a wallet, the window left before the save:
// both come back locked, nothing is charged again, and both are booked with both references.
TEST_P(CounterSalePayments, TwoChannelPaymentsComeBackTogetherAndAreBothBooked)
{
    const QString tel = telephone();
    ringUp(tel);
    QString scanOrder, walletOrder;
    const int walletCallsBefore = libraryCharges();
    EXPECT_FALSE(checkout([&](TF_jz* w) {
        typeAmount(w->AdvEdit_Sb, QStringLiteral("299"));
        scanPay(w, kPaidCode, false);
        scanOrder = w->amounts.Fkbz;
        walletPay(w, w->AdvEdit_zfb, w->Button_zfb, QStringLiteral("500"));
        walletOrder = w->amounts.Fkbz;
        w->Button_Cancel->click();
    }));
    ASSERT_EQ(form->sale.payments.size(), 2u);
    const int scanCalls = int(rig.book().paths().size()), walletCalls = libraryCharges();
    EXPECT_EQ(walletCalls, walletCallsBefore + 1);
    EXPECT_TRUE(checkout([&](TF_jz* w) {
        EXPECT_TRUE(w->AdvEdit_Sb->isReadOnly());
        EXPECT_TRUE(w->AdvEdit_zfb->isReadOnly());
        EXPECT_FALSE(w->Button_Sb->isEnabled());
        EXPECT_FALSE(w->Button_zfb->isEnabled());
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("500.00"));
        // More than is left would pay the sale twice over: refused before any charge.
        sink.shown.clear();
        typeAmount(w->AdvEdit_wx, QStringLiteral("600"));
        w->Button_wx->click();
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("付款金额大于应收金额！")});
        EXPECT_FALSE(w->AdvEdit_wx->isReadOnly());
        typeAmount(w->AdvEdit_wx, QStringLiteral("0"));
        w->Button_OK->click();
    })) << told();
    EXPECT_EQ(int(rig.book().paths().size()), scanCalls);
    EXPECT_EQ(libraryCharges(), walletCalls);
    EXPECT_TRUE(form->sale.payments.empty());
    EXPECT_EQ(
        bookedHead(tel),
        (QStringLiteral("500|0|500|0|299|0|1299|扫呗|") + scanOrder + QLatin1Char(';') + walletOrder).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Saves, CounterSalePayments, ::testing::Values(Mode::Online, Mode::OfflineThenUploaded),
                         [](const ::testing::TestParamInfo<Mode>& param) {
                             return param.param == Mode::Online ? std::string("Online")
                                                                : std::string("OfflineThenUploaded");
                         });

}   // namespace
