#include "pos/payments/PaymentLibrary.h"
#include "core/net/U_Public.h"
#include "pos/payments/tests/PaymentsTestSupport.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "pos/payments/ui/PosPaymentChannels.h"
#include "pos/payments/ui/TF_PaySetup.h"
#include "pos/printing/ui/PrinterList.h"
#include "pos/printing/ui/TF_xp.h"
#include "platform/encoding/Gbk.h"
#include "core/forms/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using namespace qm;
using namespace qm::pos;
using namespace qm::pos::testing;

namespace {

class LibraryDialogs : public PaymentsTest {
protected:
    void SetUp() override
    {
        PaymentsTest::SetUp();
        m_library = makeSimulatedPaymentLibrary();
        setPaymentLibraryForTesting(m_library.get());
    }
    void TearDown() override
    {
        setPaymentLibraryForTesting(nullptr);
        PaymentsTest::TearDown();
    }
    void configureWallets(bool alipayNotice = false)
    {
        const QString key = folder() + QStringLiteral("/merchant.pem");
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n");
        f.close();
        QmPaySettings s;
        s.Zfb = true;
        s.Zfbzf = alipayNotice;
        s.Zfb_Appid = QStringLiteral("2021000000000001");
        s.Zfb_subject = QStringLiteral("测试消费");
        s.Zfb_private = key;
        s.Wx = true;
        s.Wx_APP_ID = QStringLiteral("wx0000000000000001");
        s.Wx_MCH_ID = QStringLiteral("1900000001");
        s.Wx_body = QStringLiteral("测试消费");
        s.Wx_KEYID = QStringLiteral("merchant-key-secret");
        ASSERT_EQ(writePaySettings(s), QString());
    }
    void writeRules(const QString& text)
    {
        QFile f(folder() + QStringLiteral("/qmpay_rules.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QStringList libraryCalls() const
    {
        QStringList calls;
        for (const QString& line :
             readFile(QStringLiteral("log/qmpay_sim.log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            calls.append(line.section(QLatin1Char(' '), 2));
        return calls;
    }

private:
    std::unique_ptr<PaymentLibrary> m_library;
};

}   // namespace

TEST_F(LibraryDialogs, TwoFailedAttemptsThenAPaidOneKeepTheOrderNumber)
{
    configureWallets();
    writeRules(QStringLiteral("1000000001=unpaid\n1000000002=unpaid\n"));
    pub().U_Name = QStringLiteral("收银员");
    TF_ZfbFk dialog;
    dialog.setSsje(*Currency::parse(QStringLiteral("12.50")));
    dialog.show();
    EXPECT_EQ(dialog.Label_je->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(dialog.orderNumber().startsWith(QStringLiteral("ZFK20261216")));
    for (const char* code : {"1000000001", "1000000002", "1000000003"}) {
        dialog.Edit_Code->setText(QString::fromLatin1(code));
        dialog.save();
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(sink.texts(),
              (QStringList{QStringLiteral("支付失败！"), QStringLiteral("支付失败！"), QStringLiteral("支付成功！")}));
    const QString pay = QStringLiteral("Zfb_Pay order=%1 code=****%2 operator=收银员 amount=12.50 -> %3");
    const QString order = dialog.orderNumber();
    EXPECT_EQ(
        libraryCalls(),
        (QStringList{QStringLiteral("initialization_Pay"), pay.arg(order, QStringLiteral("0001"), QStringLiteral("0")),
                     QStringLiteral("FreeDll"), QStringLiteral("initialization_Pay"),
                     pay.arg(order, QStringLiteral("0002"), QStringLiteral("0")), QStringLiteral("FreeDll"),
                     QStringLiteral("initialization_Pay"), pay.arg(order, QStringLiteral("0003"), QStringLiteral("1")),
                     QStringLiteral("FreeDll")}));
    pub().U_Name.clear();
}

TEST_F(LibraryDialogs, NoticeModeZeroAndBadCodesCallNothing)
{
    configureWallets(true);
    {
        TF_ZfbFk notice;
        notice.show();
        EXPECT_FALSE(notice.Edit_Code->isVisible());
        EXPECT_TRUE(notice.Label_ts->isVisible());
        notice.save();
        EXPECT_EQ(notice.result(), QDialog::Accepted);
    }
    const struct {
        const char* name;
        const char* amount;
        const char* code;
        const char* message;
    } cases[] = {
        {"zero", "0", "1000000001", "付款金额不能为0！"},
        {"empty code", "12.50", " ", "付款码不能为空！"},
        {"letters", "12.50", "10000abc", "付款码只能是32位以内的数字！"},
        {"three decimals", "12.505", "1000000001", "付款金额必须大于0，且最多两位小数！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        TF_WxFk dialog;
        dialog.setSsje(*Currency::parse(QString::fromLatin1(c.amount)));
        dialog.show();
        dialog.Edit_Code->setText(QString::fromLatin1(c.code));
        dialog.save();
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(dialog.isVisible());
    }
    TF_WxFk shown;
    shown.setSsje(*Currency::parse(QStringLiteral("12.5")));
    EXPECT_EQ(shown.Label_je->text(), QStringLiteral("12.50元"));
    EXPECT_TRUE(shown.orderNumber().startsWith(QStringLiteral("WFK")));
    EXPECT_TRUE(libraryCalls().isEmpty());
}

// The stand-in charges nothing: it is used only where Deploy.ini names it (the demo, the tests).
TEST_F(LibraryDialogs, OnlyALibraryNamedIsUsed)
{
    setPaymentLibraryForTesting(nullptr);
    const struct {
        const char* deploy;
        bool library;
    } cases[] = {
        {"", false},
        {"[QmPay]\nScrambleKey=0x80\n", false},
        {"[QmPay]\nLibrary=\n", false},
        {"[QmPay]\nLibrary=none\n", false},
        {"[QmPay]\nLibrary=QmPay.dll\n", false},
        {"[QmPay]\nLibrary=simulated\n", true},
        {"[QmPay]\nLibrary= Simulated \n", true},
    };
    for (const auto& c : cases) {
        writeDeploy(QString::fromUtf8(c.deploy));
        EXPECT_EQ(paymentLibrary() != nullptr, c.library) << c.deploy;
    }
}

TEST_F(LibraryDialogs, WithoutALibraryOrItsSettingsNothingIsPaid)
{
    configureWallets();
    setPaymentLibraryForTesting(nullptr);
    writeDeploy(QStringLiteral("[QmPay]\nLibrary=none\n"));
    TF_WxFk dialog;
    dialog.setSsje(*Currency::parse(QStringLiteral("3.00")));
    dialog.show();
    dialog.Edit_Code->setText(QStringLiteral("1000000001"));
    EXPECT_EQ(paymentLibrary(), nullptr);
    dialog.save();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("支付库未安装！")});
    // The simulated library refuses a wallet whose settings are empty.
    auto library = makeSimulatedPaymentLibrary();
    setPaymentLibraryForTesting(library.get());
    QFile::remove(folder() + QStringLiteral("/SysSetup.ini"));
    sink.shown.clear();
    dialog.save();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("支付失败！")});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LibraryDialogs, TheChannelsHandBackTheReferenceOfACompletedPayment)
{
    configureWallets();
    PosPaymentChannels channels;
    EXPECT_TRUE(channels.walletScanShown(PaymentChannels::Wallet::Alipay));
    EXPECT_FALSE(channels.scanPayEnabled());

    QString reference = QStringLiteral("old");
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TF_Qtfk*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label_fs->text(), QStringLiteral("其它支付2"));
        EXPECT_EQ(d->Label_je->text(), QStringLiteral("8.00"));
        d->Edit_bz->setText(QStringLiteral("转账 0017"));
        d->Button_Save->click();
    });
    EXPECT_TRUE(channels.payOther(nullptr, 2, Currency::fromInt(8), &reference));
    EXPECT_EQ(reference, QStringLiteral("转账 0017"));

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<LibraryPayDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->Edit_Code->setText(QStringLiteral("1000000009"));
        d->save();
    });
    EXPECT_TRUE(channels.payByLibrary(nullptr, PaymentChannels::Wallet::WeChat, Currency::fromInt(5), &reference));
    EXPECT_TRUE(reference.startsWith(QStringLiteral("WFK")));

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    reference = QStringLiteral("kept");
    EXPECT_FALSE(channels.payByLibrary(nullptr, PaymentChannels::Wallet::Alipay, Currency::fromInt(5), &reference));
    EXPECT_EQ(reference, QStringLiteral("kept"));
}

TEST_F(LibraryDialogs, TheReceiptSettingsOpenThePaymentSettingsForAdminOnly)
{
    installPaymentChannels();
    ASSERT_NE(paymentChannels(), nullptr);
    for (const char* user : {"cashier", "admin"}) {
        SCOPED_TRACE(user);
        sink.shown.clear();
        pub().U_Name = QString::fromLatin1(user);
        TF_xp settings;
        bool opened = false;
        QTimer::singleShot(50, [&] {
            if (auto* setup = qobject_cast<TF_PaySetup*>(QApplication::activeModalWidget())) {
                opened = true;
                EXPECT_EQ(setup->windowTitle(), QStringLiteral("支付设置"));
                setup->reject();
            }
        });
        settings.findChild<QPushButton*>(QStringLiteral("Button_PaySetup"))->click();
        QTest::qWait(100);
        EXPECT_EQ(opened, std::string(user) == "admin");
    }
    pub().U_Name.clear();
    setPaymentChannels(nullptr);
}

TEST_F(LibraryDialogs, TheSettingsTestPaysAsAdminAndThePaymentReceiptPrints)
{
    configureWallets();
    const QString receipt = folder() + QStringLiteral("/receipt.prn");
    TF_PaySetup::setPrinterListSource([] { return QStringList{}; });
    TF_PaySetup form;
    form.show();
    form.Xp->setChecked(true);
    form.Print_Name->setEditText(receipt);
    form.Mdmc->setText(QStringLiteral("云岚一号店"));
    form.Edit_Code[0]->setText(QStringLiteral("2800000001"));
    form.testLibrary(0);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("支付成功！")});
    const QStringList calls = libraryCalls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("initialization_Pay"));
    EXPECT_TRUE(calls[1].contains(QRegularExpression(
        QStringLiteral("^Zfb_Pay order=FB\\d{14} code=\\*{4}0001 operator=admin amount=0.01 -> 1$"))))
        << calls[1].toStdString();
    EXPECT_EQ(calls[2], QStringLiteral("FreeDll"));
    QFile printed(receipt);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().contains(qm::gbk::encode(QStringLiteral("云岚一号店"))));

    // Zero or an empty code stop before the library is called.
    sink.shown.clear();
    form.Edit_Je[1]->setText(QStringLiteral("0"));
    form.testLibrary(1);
    form.Edit_Je[1]->setText(QStringLiteral("0.01"));
    form.testLibrary(1);
    EXPECT_EQ(sink.texts(),
              (QStringList{QStringLiteral("请输入正确的测试金额！"), QStringLiteral("请输入或扫描支付码！")}));
    EXPECT_EQ(libraryCalls().size(), 3);
    TF_PaySetup::setPrinterListSource({});
}
