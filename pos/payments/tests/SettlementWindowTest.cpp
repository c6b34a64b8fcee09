#include "pos/checkout/ui/TF_jz.h"
#include "pos/payments/PaymentLibrary.h"
#include "pos/payments/tests/PaymentsTestSupport.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "pos/payments/ui/PosPaymentChannels.h"
#include "core/forms/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace qm;
using namespace qm::pos;
using namespace qm::pos::testing;

namespace {

// The settlement window with this module's channels, the stand-in service and the simulated
// library behind them.
class SettlementWindow : public PaymentsTest {
protected:
    void SetUp() override
    {
        PaymentsTest::SetUp();
        installPaymentChannels();
        m_library = makeSimulatedPaymentLibrary();
        setPaymentLibraryForTesting(m_library.get());
        startService();
        const QString key = folder() + QStringLiteral("/merchant.pem");
        writeTestFile(key, QStringLiteral("-----BEGIN PRIVATE KEY-----\n"));
        writeScanPaySettings([&](QmPaySettings& s) {
            s.Zfb = true;
            s.Zfb_Appid = QStringLiteral("2021000000000001");
            s.Zfb_subject = QStringLiteral("测试消费");
            s.Zfb_private = key;
        });
    }
    void TearDown() override
    {
        // No log, journal or message of the run holds the token or an App ID.
        QStringList texts = sink.texts();
        for (const QString& log :
             {QStringLiteral("log/payments.log"), QStringLiteral("log/qmpay_sim.log"), QStringLiteral("service.log")})
            texts.append(readFile(log));
        EXPECT_FALSE(readFile(QStringLiteral("log/payments.log")).isEmpty());
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(kToken));
            EXPECT_FALSE(text.contains(QStringLiteral("2021000000000001")));
        }
        setPaymentLibraryForTesting(nullptr);
        setPaymentChannels(nullptr);
        PaymentsTest::TearDown();
    }
    std::unique_ptr<TF_jz> open(double total)
    {
        auto w = std::make_unique<TF_jz>();
        SettlementAmounts::Opening o;
        o.ysje = Currency::fromDouble(total);
        o.u_yhje = Currency::fromInt(100);
        w->start(o, &keep);
        w->show();
        return w;
    }
    // Pays in the next modal dialog with `code` (a scan-pay or a library dialog).
    static void payInDialog(const QString& code)
    {
        QTimer::singleShot(0, [code] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* scan = qobject_cast<TF_Sbzf*>(modal)) {
                scan->Edit_Code->setText(code);
                scan->pay();
            } else if (auto* library = qobject_cast<LibraryPayDialog*>(modal)) {
                library->Edit_Code->setText(code);
                library->save();
            }
        });
    }
    KeptPayments keep;

private:
    std::unique_ptr<PaymentLibrary> m_library;
};

}   // namespace

TEST_F(SettlementWindow, AScanPayAmountCountsOnlyOncePaidAndThenStaysLocked)
{
    auto w = open(80);
    ASSERT_TRUE(w->Button_Sb->isEnabled());
    // Typed but not paid: refused, nothing booked.
    w->AdvEdit_Sb->setFocus();
    w->AdvEdit_Sb->setText(QStringLiteral("30.00"));
    w->amounts.set(PayField::ScanPay, Currency::fromInt(30));
    w->Button_OK->click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("扫呗支付未完成，请先扫码付款或清除扫呗金额！")});
    EXPECT_TRUE(w->isVisible());

    // Paid through the service: the field is locked at the amount, its order number is the
    // reference, and it goes with the sale.
    sink.shown.clear();
    payInDialog(QStringLiteral("281234567890123400"));
    w->Button_Sb->click();
    EXPECT_TRUE(w->AdvEdit_Sb->isReadOnly());
    EXPECT_FALSE(w->Button_Sb->isEnabled());
    EXPECT_TRUE(w->amounts.Fkbz.startsWith(QStringLiteral("SB")));
    ASSERT_EQ(keep.size(), 1u);
    EXPECT_EQ(keep.back().state, kScanPayDone);
    EXPECT_EQ(keep.back().reference, w->amounts.Fkbz);
    w->amounts.set(PayField::ScanPay, Currency::fromInt(10));
    EXPECT_EQ(w->amounts.value(PayField::ScanPay), Currency::fromInt(30));
    w->Button_OK->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    const TJZ t = w->amounts.settlement(false, {});
    EXPECT_EQ(t.qt1, Currency::fromInt(30));
    EXPECT_EQ(t.xj, Currency::fromInt(50));
    EXPECT_EQ(t.bz, keep.back().reference);
    EXPECT_EQ(t.Fkfs, QStringLiteral("扫呗"));

    // Reopened for the same sale (a save that failed): paid and locked, never charged again.
    const int charged = book().paths().size();
    auto again = open(80);
    EXPECT_TRUE(again->AdvEdit_Sb->isReadOnly());
    EXPECT_EQ(again->amounts.value(PayField::ScanPay), Currency::fromInt(30));
    again->Button_OK->click();
    EXPECT_EQ(again->result(), QDialog::Accepted);
    EXPECT_EQ(book().paths().size(), charged);
}

TEST_F(SettlementWindow, ALibraryPaymentOfPartOfTheAmountStaysMixed)
{
    const struct {
        const char* name;
        double charged;
        int state;
        double alipay;
        double cash;
    } cases[] = {
        {"part", 30, kMixedPayment, 30, 50},
        {"the whole amount", 80, kAlipayLibrary, 80, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keep = {};
        auto w = open(80);
        ASSERT_TRUE(w->Button_zfb->isVisible());
        w->amounts.set(PayField::Alipay, Currency::fromDouble(c.charged));
        w->AdvEdit_zfb->setText(Currency::fromDouble(c.charged).toFixed(2));
        payInDialog(QStringLiteral("2800000001"));
        w->Button_zfb->click();
        EXPECT_EQ(w->amounts.Fkfs_Zt, c.state);
        EXPECT_EQ(w->AdvEdit_zfb->isReadOnly(), c.state == kMixedPayment);
        w->Button_OK->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        const TJZ t = w->amounts.settlement(false, {});
        EXPECT_EQ(t.zfb, Currency::fromDouble(c.alipay));
        EXPECT_EQ(t.xj, Currency::fromDouble(c.cash));
        EXPECT_TRUE(t.bz.startsWith(QStringLiteral("ZFK")));
        ASSERT_EQ(keep.size(), 1u);
        EXPECT_TRUE(keep.back().paid());
    }
}
