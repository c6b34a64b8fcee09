// Renders the purchase receipts and returns query and the purchase order to PNG files against
// a stand-in server with the demo account set: purchasequery_sample OUT_FOLDER.
#include "backoffice/documents/TF_P_RKTH.h"
#include "backoffice/documents/TF_p_DD.h"
#include "backoffice/mainwindow/StartUp.h"
#include "tests/fixture/SampleSupport.h"

#include <QDate>
#include <QDateEdit>
#include <QTabWidget>

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::documents::TF_P_RKTH query;
    query.DateTimePicker1->setDate(QDate(2024, 1, 1));
    query.query();
    qm::testing::shoot(query, out + "/TF_P_RKTH.png");
    query.RzPageControl1->setCurrentIndex(1);
    query.query();
    qm::testing::shoot(query, out + "/TF_P_RKTH_page2.png");
    qm::TF_p_DD order;
    qm::testing::shoot(order, out + "/TF_p_DD.png");
    order.RzPageControl1->setCurrentIndex(1);
    order.DateTimePicker3->setDate(QDate(2024, 1, 1));
    order.query();
    qm::testing::shoot(order, out + "/TF_p_DD_query.png");
    return 0;
}
