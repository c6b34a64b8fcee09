// Renders the stock document forms and their lists to PNG files against a stand-in server
// with the demo account set: stock_documents_sample OUT_FOLDER.
#include "backoffice/inventory/AssemblyForms.h"
#include "backoffice/inventory/StockDocumentForms.h"
#include "backoffice/inventory/StockDocumentLists.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace {

void save(QWidget& w, const QString& path)
{
    w.show();
    QTest::qWait(150);
    w.grab().save(path);
}

void serial(qm::StockDocumentForm& f, const char* warehouse, const char* text)
{
    f.AdvComboBox_ck->setCurrentIndex(f.AdvComboBox_ck->findText(QString::fromUtf8(warehouse)));
    f.AdvComboBox_jbr->setCurrentIndex(f.AdvComboBox_jbr->findText(QStringLiteral("张伟")));
    f.serialBox()->setText(QString::fromUtf8(text));
    QMetaObject::invokeMethod(f.serialBox(), "returnPressed");
}

} // namespace

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    qm::testing::TestServer server;
    qm::testing::TestServer::Options options;
    options.demo = true;
    server.start(options);
    server.connectClient();
    qm::Set_Setup();
    qm::loadOperators(qm::DM().CDS_Czy);
    if (qm::signIn(qm::DM().CDS_Czy, QStringLiteral("admin"), server.adminPassword()) != qm::SignInResult::Done) {
        std::fputs("sign-in failed\n", stderr);
        return 1;
    }
    qm::TF_Bsd loss;
    serial(loss, "主仓库", "SN1001");
    save(loss, out + "/TF_Bsd.png");
    qm::TF_Byd overage;
    save(overage, out + "/TF_Byd.png");
    qm::TF_KC_Change transfer;
    serial(transfer, "主仓库", "SN1002");
    transfer.AdvComboBox_ck2->setCurrentIndex(transfer.AdvComboBox_ck2->findText(QStringLiteral("门市仓库")));
    save(transfer, out + "/TF_KC_Change.png");
    transfer.printAfterSave()->setChecked(false);
    transfer.save();
    qm::TF_KC_Kb bundle;
    bundle.AdvEdit1->setText(QStringLiteral("00001"));
    bundle.searchProduct();
    bundle.AdvEdit3->setText(QStringLiteral("0000"));
    bundle.searchOther();
    save(bundle, out + "/TF_KC_Kb.png");
    qm::TF_KC_Cf split;
    save(split, out + "/TF_KC_Cf.png");
    qm::TF_cfsl coefficient;
    coefficient.setBundleWording();
    coefficient.setGoods(QStringLiteral("00002"), QStringLiteral("金士顿 16G 内存条"), QStringLiteral("条"), QStringLiteral("DDR4 16G"));
    save(coefficient, out + "/TF_cfsl.png");
    qm::TF_KC_ChangeCX transfers;
    transfers.query();
    save(transfers, out + "/TF_KC_ChangeCX.png");
    qm::TF_BsByCX losses;
    losses.datePreset(7);
    save(losses, out + "/TF_BsByCX.png");
    server.disconnectClient();
    return 0;
}
