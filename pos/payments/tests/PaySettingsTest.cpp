#include "pos/payments/PaySettings.h"
#include "pos/payments/U_Pay.h"
#include "pos/payments/tests/PaymentsTestSupport.h"
#include "pos/payments/ui/TF_PaySetup.h"
#include "pos/printing/ui/PrinterList.h"
#include "core/forms/Widgets.h"
#include "core/util/DES.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

using namespace qm;
using namespace qm::pos;
using namespace qm::pos::testing;

namespace {

class PaySettings : public PaymentsTest {
protected:
    QString keyFile()
    {
        const QString path = folder() + QStringLiteral("/chosen.pem");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n");
        return path;
    }
    QmPaySettings allOn()
    {
        QmPaySettings s;
        s.Zfb = s.Wx = s.Sb = s.Xp = true;
        s.Zfb_Appid = QStringLiteral("2021000000000001");
        s.Zfb_subject = s.Wx_body = s.Sb_Spbt = QStringLiteral("云岚软件消费");
        s.Zfb_private = keyFile();
        s.Wx_APP_ID = QStringLiteral("wx01");
        s.Wx_MCH_ID = QStringLiteral("1900000001");
        s.Wx_KEYID = QStringLiteral("k");
        s.Sb_Shh = kMerchant;
        s.Sb_Zdh = kTerminal;
        s.Sb_Lp = kToken;
        s.Print_Name = QStringLiteral("POS58");
        return s;
    }
    QString raw(const QString& key) const { return IniFile::sysSetup().readString(kPaySection, key); }
};

}   // namespace

TEST_F(PaySettings, TheFirstMissingFieldIsRefusedInTheWindowsOrder)
{
    const struct {
        QString QmPaySettings::*field;
        const char* name;
        PayPage page;
        const char* message;
    } cases[] = {
        {&QmPaySettings::Zfb_Appid, "Zfb_Appid", PayPage::Alipay, "支付宝App ID不能为空！"},
        {&QmPaySettings::Zfb_subject, "Zfb_subject", PayPage::Alipay, "商品标题不能为空！"},
        {&QmPaySettings::Zfb_private, "Zfb_private", PayPage::Alipay, "请选择私钥文件！"},
        {&QmPaySettings::Wx_APP_ID, "Wx_APP_ID", PayPage::WeChat, "公众号ID不能为空！"},
        {&QmPaySettings::Wx_body, "Wx_body", PayPage::WeChat, "商品标题不能为空！"},
        {&QmPaySettings::Wx_MCH_ID, "Wx_MCH_ID", PayPage::WeChat, "商户号不能为空！"},
        {&QmPaySettings::Wx_KEYID, "Wx_KEYID", PayPage::WeChat, "密钥不能为空！"},
        {&QmPaySettings::Sb_Shh, "Sb_Shh", PayPage::ScanPay, "商户号不能为空！"},
        {&QmPaySettings::Sb_Zdh, "Sb_Zdh", PayPage::ScanPay, "终端号不能为空！"},
        {&QmPaySettings::Sb_Lp, "Sb_Lp", PayPage::ScanPay, "令牌不能为空！"},
        {&QmPaySettings::Sb_Spbt, "Sb_Spbt", PayPage::ScanPay, "商品标题不能为空！"},
        {&QmPaySettings::Print_Name, "Print_Name", PayPage::Receipt, "请选择打印机！"},
    };
    // Each field blanked, with every later one blanked as well: the first still wins.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        QmPaySettings s = allOn();
        for (std::size_t j = i; j < std::size(cases); ++j) s.*cases[j].field = QStringLiteral("  ");
        const auto refusal = validatePaySettings(s);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->field, QString::fromLatin1(cases[i].name));
        EXPECT_EQ(refusal->page, cases[i].page);
        EXPECT_EQ(refusal->message, QString::fromUtf8(cases[i].message));
    }
    EXPECT_FALSE(validatePaySettings(allOn()).has_value());

    // Only-settlement switches need none of their wallet's fields; so do switched-off channels.
    QmPaySettings only;
    only.Zfb = only.Zfbzf = only.Wx = only.WxZf = true;
    EXPECT_FALSE(validatePaySettings(only).has_value());
    EXPECT_EQ(writePaySettings(only), QString());
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/rsa_private_key.pem")));
    EXPECT_FALSE(IniFile::sysSetup().valueExists(kPaySection, QStringLiteral("Zfb_Appid")));

    // Too long or not storable scrambled.
    QmPaySettings bad = allOn();
    bad.Sb_Lp = QString(61, QLatin1Char('a'));
    EXPECT_EQ(validatePaySettings(bad)->field, QStringLiteral("Sb_Lp"));
    bad.Sb_Lp = QStringLiteral("tab\x8D");   // scrambles to a carriage return with the default byte
    EXPECT_EQ(validatePaySettings(bad)->message, QStringLiteral("该项含有不能保存的字符，请重新输入！"));
}

TEST_F(PaySettings, WritingScramblesKeepsUnwrittenKeysAndCopiesTheKeyOwnerOnly)
{
    QmPaySettings s = allOn();
    s.Zfb_subject = QStringLiteral("  门店消费  ");
    ASSERT_EQ(writePaySettings(s), QString());
    const std::uint8_t byte = QmPayScrambleKey();
    EXPECT_EQ(byte, kQmPayDefaultScrambleKey);
    EXPECT_EQ(raw(QStringLiteral("Sb_Lp")), QmPayScramble(kToken, byte));
    EXPECT_FALSE(readFile(QStringLiteral("SysSetup.ini")).contains(kToken));
    EXPECT_EQ(raw(QStringLiteral("Zfb_subject")), QStringLiteral("门店消费"));
    const QString copy = folder() + QStringLiteral("/rsa_private_key.pem");
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(QFile::permissions(copy) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(copy) & others);
    EXPECT_EQ(readFile(QStringLiteral("rsa_private_key.pem")), readFile(QStringLiteral("chosen.pem")));

    // Scan-pay switched off: its ids stay as they were.
    QmPaySettings off = s;
    off.Sb = false;
    off.Sb_Shh = off.Sb_Zdh = off.Sb_Lp = QString();
    ASSERT_EQ(writePaySettings(off), QString());
    const QmPaySettings back = readPaySettings();
    EXPECT_FALSE(back.Sb);
    EXPECT_EQ(back.Sb_Shh, kMerchant);
    EXPECT_EQ(back.Sb_Lp, kToken);

    // A key file that cannot be read is told and nothing is written.
    QmPaySettings unreadable = s;
    unreadable.Zfb_private = folder() + QStringLiteral("/gone.pem");
    unreadable.Zfb_subject = QStringLiteral("新标题");
    EXPECT_TRUE(writePaySettings(unreadable).startsWith(QStringLiteral("私钥文件无法读取")));
    EXPECT_EQ(raw(QStringLiteral("Zfb_subject")), QStringLiteral("门店消费"));
    EXPECT_FALSE(raw(QStringLiteral("Sb")).toInt());
}

TEST_F(PaySettings, EveryPrintableCharacterRoundTripsLastInAScrambledValue)
{
    for (const char* byteSetting : {"", "0x2D"}) {
        SCOPED_TRACE(byteSetting);
        writeDeploy(QStringLiteral("[QmPay]\nScrambleKey=%1\n").arg(QString::fromLatin1(byteSetting)));
        // Three values a write, each ending in the next printable character.
        const std::pair<const char*, QString QmPaySettings::*> keys[] = {
            {"Sb_Shh", &QmPaySettings::Sb_Shh}, {"Sb_Zdh", &QmPaySettings::Sb_Zdh}, {"Sb_Lp", &QmPaySettings::Sb_Lp}};
        for (char16_t c = 0x21; c < 0x7F; c += 3) {
            QmPaySettings s;
            s.Sb = true;
            s.Sb_Spbt = QStringLiteral("x");
            for (int k = 0; k < 3; ++k)
                s.*keys[k].second = (*byteSetting ? QStringLiteral("ab") : QStringLiteral("a b"))
                    + QChar(char16_t(std::min(c + k, 0x7E)));
            // A byte that would write a control character refuses the value instead.
            while (const auto refusal = validatePaySettings(s)) {
                ASSERT_EQ(refusal->message, QStringLiteral("该项含有不能保存的字符，请重新输入！"));
                for (const auto& [name, member] : keys)
                    if (refusal->field == QLatin1String(name)) s.*member = QStringLiteral("x");
            }
            ASSERT_EQ(writePaySettings(s), QString());
            const QmPaySettings back = readPaySettings();
            for (const auto& [name, member] : keys) EXPECT_EQ(back.*member, s.*member) << name;
        }
    }
    // The default byte stores every printable character.
    writeDeploy({});
    for (char16_t c = 0x20; c < 0x7F; ++c)
        EXPECT_TRUE(QmPayStorable(
            QmPayScramble(QStringLiteral("a") + QChar(c) + QStringLiteral("b"), kQmPayDefaultScrambleKey)));
}

TEST_F(PaySettings, TheWindowTurnsToTheRefusedFieldAndSavesWhatIsShown)
{
    TF_PaySetup::setPrinterListSource([] {
        return QStringList{QStringLiteral("POS58"), QStringLiteral("POS80 on host")};
    });
    {
        TF_PaySetup form;
        form.show();
        form.Xp->setChecked(true);
        EXPECT_FALSE(form.save());
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请选择打印机！")});
        EXPECT_EQ(form.PageControl1->currentIndex(), int(PayPage::Receipt));
        EXPECT_EQ(form.focusWidget(), form.Print_Name);

        sink.shown.clear();
        form.Print_Name->setCurrentIndex(1);
        form.Sb->setChecked(true);
        form.Sb_Shh->setText(kMerchant);
        EXPECT_FALSE(form.save());
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("终端号不能为空！")});
        EXPECT_EQ(form.PageControl1->currentIndex(), int(PayPage::ScanPay));
        EXPECT_EQ(form.focusWidget(), form.Sb_Zdh);

        sink.shown.clear();
        form.Sb_Zdh->setText(kTerminal);
        form.Sb_Lp->setText(kToken);
        EXPECT_TRUE(form.save());
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("保存完成！")});
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    TF_PaySetup again;
    EXPECT_EQ(again.Print_Name->currentText(), QStringLiteral("POS80 on host"));
    EXPECT_EQ(again.Sb_Lp->text(), kToken);
    EXPECT_EQ(again.Zfb_subject->text(), QStringLiteral("云岚软件消费"));
    EXPECT_EQ(again.PageControl1->currentIndex(), 0);
    TF_PaySetup::setPrinterListSource({});
}

TEST_F(PaySettings, TheScanPayTestSendsTheTypedAmountInFen)
{
    QByteArray sent;
    setScanPayTransportForTesting([&](const QString&, const QByteArray& body) {
        sent = body;
        ScanPayResponse r;
        r.left = true;
        r.httpStatus = 200;
        r.body = R"({"return_code":"01","result_code":"01","out_trade_no":"SB1"})";
        return r;
    });
    TF_PaySetup form;
    form.show();
    form.testScanPay();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请先启用扫呗扫码支付功能！")});
    sink.shown.clear();
    form.Sb->setChecked(true);
    form.Sb_Shh->setText(QStringLiteral(" ") + kMerchant);
    form.Sb_Zdh->setText(kTerminal);
    form.Sb_Lp->setText(kToken);
    form.Edit_Je[2]->setText(QStringLiteral("0"));
    form.Edit_Code[2]->setText(QStringLiteral("134567890123456789"));
    form.testScanPay();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请输入正确的测试金额！")});
    sink.shown.clear();
    form.Edit_Je[2]->setText(QStringLiteral("0.01"));
    form.ComboBox_Fkfs->setCurrentIndex(5);
    form.testScanPay();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("支付成功！")});
    EXPECT_TRUE(sent.contains("\"pay_type\":\"110\""));
    EXPECT_TRUE(sent.contains("\"total_fee\":\"1\""));
    EXPECT_TRUE(sent.contains(("\"merchant_no\":\"" + kMerchant + "\"").toUtf8()));
    EXPECT_FALSE(sent.contains(kToken.toUtf8()));
}
