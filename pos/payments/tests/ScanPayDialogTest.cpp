#include "pos/payments/PaymentJournal.h"
#include "pos/payments/tests/PaymentsTestSupport.h"
#include "pos/payments/ui/PaymentDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace qm;
using namespace qm::pos;
using namespace qm::pos::testing;

namespace {

class ScanPayDialog : public PaymentsTest {
protected:
    // Shows the dialog, pays with the code and waits until it closes or `waitMs` passes.
    int payWith(TF_Sbzf& dialog, const QString& code, int waitMs = 4000)
    {
        dialog.setXfje(*Currency::parse(QStringLiteral("12.34")));
        dialog.show();
        dialog.Edit_Code->setText(code);
        dialog.pay();
        (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, waitMs);
        return dialog.isVisible() ? -1 : dialog.result();
    }
    QString trace(const TF_Sbzf& dialog) const { return dialog.attempt()->trace(); }
};

}   // namespace

TEST_F(ScanPayDialog, PaidAtOnceOrAfterPollingClosesWithTheOrderNumber)
{
    startService();
    writeScanPaySettings();
    for (const char* code : {"281234567890123400", "131234567890123102"}) {
        SCOPED_TRACE(code);
        TF_Sbzf dialog;
        EXPECT_EQ(payWith(dialog, QString::fromLatin1(code)), QDialog::Accepted);
        EXPECT_EQ(dialog.Label_zt->text(), QStringLiteral("支付成功！"));
        EXPECT_TRUE(dialog.orderNumber().startsWith(QStringLiteral("SB")));
    }
    // WeChat by the code's first digit; the journal has the code's last four digits only.
    const QString journal = readFile(QStringLiteral("log/payments.log"));
    EXPECT_TRUE(journal.contains(QStringLiteral("****3400")));
    EXPECT_FALSE(journal.contains(QStringLiteral("281234567890123400")));
    EXPECT_FALSE(journal.contains(kToken));
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ScanPayDialog, RefusedWhilePayingStopsPollingAndStaysOpen)
{
    startService();
    writeScanPaySettings();
    TF_Sbzf dialog;
    EXPECT_EQ(payWith(dialog, QStringLiteral("281234567890123203"), 1500), -1);
    EXPECT_FALSE(dialog.attempt()->polling());
    EXPECT_EQ(dialog.Label_zt->text(), QStringLiteral("请扫码支付"));
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("支付失败！错误提示：余额不足")});
    EXPECT_TRUE(dialog.orderNumber().isEmpty());
}

TEST_F(ScanPayDialog, AHeldReplyIsAskedAfterByItsTraceAndChargedOnce)
{
    startService(3000);
    writeScanPaySettings();
    TF_Sbzf dialog;
    EXPECT_EQ(payWith(dialog, QStringLiteral("281234567890123404"), 8000), QDialog::Accepted);
    ASSERT_GE(book().paths().size(), 2);
    EXPECT_EQ(book().paths()[1], kSbQueryPath);
    EXPECT_TRUE(dialog.orderNumber().startsWith(QStringLiteral("SB")));
    EXPECT_TRUE(readFile(QStringLiteral("log/payments.log")).contains(QStringLiteral("未确认")));
    // Every trace of the run was charged at most once, and the held one exactly once.
    const QString journal = readFile(QStringLiteral("log/payments.log"));
    const auto start = journal.indexOf(QStringLiteral("Xs"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(book().charges(journal.mid(start, 16)), 1);
}

TEST_F(ScanPayDialog, AnUnknownAnswerIsNeverPaidAndTheCashierMayStopAsking)
{
    startService();
    writeScanPaySettings();
    for (const char* code : {"281234567890123405", "281234567890123406", "281234567890123407"}) {
        SCOPED_TRACE(code);
        sink.shown.clear();
        sink.scripted = {ui::Answer::Yes, ui::Answer::No};
        TF_Sbzf dialog;
        EXPECT_EQ(payWith(dialog, QString::fromLatin1(code), 4000), QDialog::Rejected);
        // Three unknown polls, asked, go on, three more, asked again: No.
        EXPECT_EQ(sink.texts(),
                  (QStringList{QStringLiteral("支付结果未确认，是否继续查询？"),
                               QStringLiteral("支付结果未确认，是否继续查询？")}));
        EXPECT_TRUE(dialog.orderNumber().isEmpty());
    }
    EXPECT_TRUE(readFile(QStringLiteral("log/payments.log")).contains(QStringLiteral("未确认，已停止查询")));
}

TEST_F(ScanPayDialog, FailuresBeforeTheRequestLeftAreFailedAttempts)
{
    const struct {
        const char* name;
        bool otherCa;
    } cases[] = {{"service down", false}, {"certificate of a CA the client lacks", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        startService(3000, c.otherCa ? tlsFiles().otherCaFile : QString());
        if (!c.otherCa)
            writeDeploy(QStringLiteral("[ScanPay]\nUrl=https://127.0.0.1:1\nCaFile=%1\nTimeoutMs=1000\n")
                            .arg(tlsFiles().caFile));
        writeScanPaySettings();
        TF_Sbzf dialog;
        EXPECT_EQ(payWith(dialog, QStringLiteral("281234567890123400"), 300), -1);
        EXPECT_FALSE(dialog.attempt()->polling());
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("支付失败！错误提示：")))
            << sink.shown[0].text.toStdString();
        EXPECT_TRUE(book().paths().isEmpty());
    }
}

TEST_F(ScanPayDialog, BadInputIsRefusedBeforeAnythingIsSent)
{
    startService();
    const struct {
        const char* name;
        const char* code;
        const char* amount;
        bool settings;
        const char* message;
    } cases[] = {
        {"empty code", "  ", "12.34", true, "支付码不能为空！"},
        {"letters", "28123abc", "12.34", true, "付款码只能是32位以内的数字！"},
        {"zero", "281234567890123400", "0", true, "付款金额必须大于0，且最多两位小数！"},
        {"negative", "281234567890123400", "-1", true, "付款金额必须大于0，且最多两位小数！"},
        {"three decimals", "281234567890123400", "1.234", true, "付款金额必须大于0，且最多两位小数！"},
        {"no settings", "281234567890123400", "12.34", false,
         "扫呗支付的商户号、终端号或令牌未设置，请在支付设置中设置！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        QFile::remove(folder() + QStringLiteral("/SysSetup.ini"));
        if (c.settings) writeScanPaySettings();
        TF_Sbzf dialog;
        dialog.setXfje(*Currency::parse(QString::fromLatin1(c.amount)));
        dialog.show();
        dialog.Edit_Code->setText(QString::fromLatin1(c.code));
        dialog.pay();
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(book().paths().isEmpty());
}
