// Renders the cash-flow page, the profit statement over the demo account set and its day
// detail to PNG files: cashflow_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/cashflow/TF_Money.h"
#include "backoffice/cashflow/TF_Money_Jyqk.h"
#include "backoffice/cashflow/TF_Money_Mx.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/SampleSupport.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTreeWidget>

using qm::testing::shoot;

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    {
        qm::TF_Money page;
        page.resize(900, 520);
        page.RzPanel1->move(900 / 2 - page.RzPanel1->width() / 2, 40);
        shoot(page, out + QStringLiteral("/cashflow-page.png"));
    }
    {
        qm::TF_Money_Jyqk statement;
        statement.DateTimePicker1->setDate(QDate(2020, 1, 1));
        statement.Button_Query->click();
        shoot(statement, out + QStringLiteral("/cashflow-statement.png"));
        // The demo's latest day of sales, so that the detail has lines to show.
        qm::DataSet last;
        qm::Select_SQL(QStringLiteral("select max(left(Date_Time,10)) from pj_ck where dj_zt in (1,2)"), last);
        last.first();
        qm::TF_Money_Mx detail;
        detail.setDay(last.eof() ? QDate::currentDate() : QDate::fromString(last.field(0).asString(), Qt::ISODate));
        detail.setSubject(QStringLiteral("收入类"));
        detail.OpenData(0);
        shoot(detail, out + QStringLiteral("/cashflow-day-detail.png"));
    }
    return 0;
}
