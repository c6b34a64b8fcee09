// Renders the sales query, the sales return and the courier forms to PNG files against a
// stand-in server with the demo account set: salesquery_sample OUT_FOLDER.
#include "backoffice/documents/TF_Kdxx.h"
#include "backoffice/documents/TF_KdxxAdd.h"
#include "backoffice/documents/TF_PrintKd.h"
#include "backoffice/documents/TF_S_XSTH.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/documents/TF_Xs_Kdcx.h"
#include "backoffice/documents/TF_Xs_Kdxx.h"
#include "backoffice/documents/TF_wx_fjz.h"
#include "backoffice/documents/TF_Delete_dj.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/SampleSupport.h"

#include <QDate>
#include <QDateEdit>
#include <QTest>

// Draws the forms one after another in a single pass. They are locals declared after app and
// server, so at the end they are destroyed first, while the application and the server still
// exist. A new form belongs below the sign-in for the same reason.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    using namespace qm::documents;
    TF_S_XS_TH query;
    // Only the start date is moved; the end date stays as the constructor set it. The date has to
    // be set before query() for the range to apply.
    query.DateTimePicker1->setDate(QDate(2024, 1, 1));
    query.query();
    qm::testing::shoot(query, out + "/TF_S_XS_TH.png");
    // This form and the courier dialogs below are drawn as constructed, with no document loaded.
    TF_S_XSTH ret;
    qm::testing::shoot(ret, out + "/TF_S_XSTH.png");
    TF_Kdxx couriers;
    qm::testing::shoot(couriers, out + "/TF_Kdxx.png");
    TF_KdxxAdd add;
    qm::testing::shoot(add, out + "/TF_KdxxAdd.png");
    TF_Xs_Kdxx courier;
    qm::testing::shoot(courier, out + "/TF_Xs_Kdxx.png");
    TF_Xs_Kdcx waybills;
    waybills.DateTimePicker1->setDate(QDate(2024, 1, 1));
    waybills.query();
    qm::testing::shoot(waybills, out + "/TF_Xs_Kdcx.png");
    TF_PrintKd print;
    qm::testing::shoot(print, out + "/TF_PrintKd.png");
    TF_wx_fjz fjz;
    // These are plain texts handed to labels, so the document needn't exist on the server.
    fjz.setDocument(QStringLiteral("客户名称："), QStringLiteral("CK202612160001"), QStringLiteral("2026-12-16"),
                    QStringLiteral("广州新星网吧"));
    qm::testing::shoot(fjz, out + "/TF_wx_fjz.png");
    TF_Delete_dj del;
    qm::testing::shoot(del, out + "/TF_Delete_dj.png");
    return 0;
}
