// Renders the payment settings window's four pages and the payment dialogs to PNG files,
// for a look at the layout and the Chinese texts.
#include "pos/checkout/ui/TF_jz.h"
#include "pos/payments/PaySettings.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "pos/payments/ui/PosPaymentChannels.h"
#include "pos/payments/ui/TF_PaySetup.h"
#include "platform/ini/ProgramFolder.h"
#include "tests/fixture/SampleSupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace qm::pos;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    QTemporaryDir folder;
    qm::setProgramFolderForTesting(folder.path());
    QmPaySettings s;
    s.Sb = true;
    s.Sb_Shh = QStringLiteral("852100210000001");
    s.Sb_Zdh = QStringLiteral("10000001");
    s.Sb_Lp = QStringLiteral("demo-token");
    s.Sb_Spbt = QStringLiteral("云岚软件消费");
    const QString key = folder.filePath(QStringLiteral("merchant.pem"));
    QFile keyFile(key);
    if (keyFile.open(QIODevice::WriteOnly)) keyFile.write("-----BEGIN PRIVATE KEY-----\n");
    keyFile.close();
    s.Zfb = true;
    s.Zfb_Appid = QStringLiteral("2021000000000001");
    s.Zfb_subject = QStringLiteral("云岚软件消费");
    s.Zfb_private = key;
    writePaySettings(s);

    TF_PaySetup::setPrinterListSource([] { return QStringList{QStringLiteral("POS58"), QStringLiteral("POS80")}; });
    TF_PaySetup setup;
    for (int page = 0; page < setup.PageControl1->count(); ++page) {
        setup.PageControl1->setCurrentIndex(page);
        qm::testing::shoot(setup, out + QStringLiteral("/payments_setup_%1.png").arg(page + 1));
    }
    TF_Sbzf scan;
    scan.setXfje(qm::Currency::fromInt(128) + qm::Currency::fromRaw(5000));
    qm::testing::shoot(scan, out + QStringLiteral("/payments_sbzf.png"));
    TF_ZfbFk alipay;
    alipay.setSsje(qm::Currency::fromRaw(125000));
    qm::testing::shoot(alipay, out + QStringLiteral("/payments_zfbfk.png"));
    TF_WxFk wechat;
    wechat.setSsje(qm::Currency::fromRaw(125000));
    qm::testing::shoot(wechat, out + QStringLiteral("/payments_wxfk.png"));
    TF_Qtfk other;
    other.setPayment(QStringLiteral("其它支付2"), qm::Currency::fromInt(80));
    other.Edit_bz->setText(QStringLiteral("银行转账 0017"));
    qm::testing::shoot(other, out + QStringLiteral("/payments_qtfk.png"));

    // The settlement window reopened on a sale paid partly by scan-pay and partly by Alipay.
    installPaymentChannels();
    TF_jz settle;
    SettlementAmounts::Opening opening;
    opening.ysje = qm::Currency::fromInt(1299);
    opening.u_yhje = qm::Currency::fromInt(100);
    KeptPayments kept{
        {kScanPayDone, qm::Currency::fromInt(299), opening.ysje, QStringLiteral("SB261216101112000001")},
        {kAlipayLibrary, qm::Currency::fromInt(500), opening.ysje, QStringLiteral("ZFK20261216101112"), true}};
    settle.start(opening, &kept);
    qm::testing::shoot(settle, out + QStringLiteral("/payments_jz_kept.png"));
    setPaymentChannels(nullptr);
    qm::setProgramFolderForTesting({});
    return 0;
}
