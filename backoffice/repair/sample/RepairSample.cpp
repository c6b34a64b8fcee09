// Renders the repair page, lists and editors to PNG files against a stand-in server with the demo
// account set: repair_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/repair/DispatchForms.h"
#include "backoffice/repair/EstimateForms.h"
#include "backoffice/repair/IntakeForms.h"
#include "backoffice/repair/ItemForms.h"
#include "backoffice/repair/PartsRegisterForms.h"
#include "backoffice/repair/TF_Wxgl.h"
#include "core/lists/ListTools.h"
#include "tests/fixture/SampleSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using qm::testing::shoot;
using namespace qm::repair;

namespace {

// The order lists show the demo's orders of the last week.
void lastWeek(OrderListPage* page)
{
    page->DateTimePicker1->setDate(QDate::currentDate().addDays(-7));
    page->query();
}

} // namespace

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;

    {
        qm::TF_Wxgl page;
        page.resize(1000, 420);
        shoot(page, out + QStringLiteral("/repair_page.png"));
    }
    {
        TF_Wx_Wxdj list;
        lastWeek(list.Page);
        shoot(list, out + QStringLiteral("/repair_intake_list.png"));
    }
    {
        TF_Wxdj_Add editor;
        editor.Edit_Khmc->setText(QStringLiteral("广州新星网吧"));
        editor.Edit_Lxr->setText(QStringLiteral("陈先生"));
        editor.Edit_Lxdh->setText(QStringLiteral("13912345678"));
        editor.AdvComboBox_ch->setCurrentText(QStringLiteral("SN1000"));
        editor.lookUpSerial();
        editor.AdvComboBox_gzsm->setCurrentIndex(0);
        editor.AdvComboBox_jbr->setCurrentIndex(0);
        shoot(editor, out + QStringLiteral("/repair_intake_editor.png"));
        editor.AdvComboBox_ch->setCurrentText(QStringLiteral("NEVER-SOLD"));
        editor.lookUpSerial();
        shoot(editor, out + QStringLiteral("/repair_intake_editor_other.png"));
    }
    {
        TF_Wx_Gjpg estimates;
        lastWeek(estimates.Page);
        shoot(estimates, out + QStringLiteral("/repair_estimate_list.png"));
        estimates.Page->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateEstimated)));
        TF_Wx_GjAdd editor;
        editor.showOrder(estimates.Page->CDS);
        editor.showEstimate(estimates.Page->CDS);
        shoot(editor, out + QStringLiteral("/repair_estimate_editor.png"));
    }
    {
        TF_Wx_Pg dispatch;
        lastWeek(dispatch.Page);
        shoot(dispatch, out + QStringLiteral("/repair_dispatch_list.png"));
        dispatch.Page->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateEstimated)));
        TF_Wx_PgAdd editor;
        editor.showOrder(dispatch.Page->CDS);
        editor.showLines();
        shoot(editor, out + QStringLiteral("/repair_dispatch_editor.png"));
    }
    {
        TF_Wx_Wxwc completion;
        lastWeek(completion.Page);
        shoot(completion, out + QStringLiteral("/repair_completion_list.png"));
        completion.Page->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateDispatched)));
        TF_Wx_WxwcAdd editor;
        editor.showOrder(completion.Page->CDS);
        editor.showLines();
        editor.showDispatch(completion.Page->CDS);
        shoot(editor, out + QStringLiteral("/repair_completion_editor.png"));
        TF_Wx_Sms sms;
        shoot(sms, out + QStringLiteral("/repair_sms_template.png"));
    }
    {
        TF_Wx_Wxxm items;
        items.CheckBox1->setChecked(true);
        items.query();
        shoot(items, out + QStringLiteral("/repair_items.png"));
        TF_Wxxm_Add editor;
        shoot(editor, out + QStringLiteral("/repair_item_editor.png"));
    }
    {
        TF_Wx_Wxd stations;
        stations.query();
        shoot(stations, out + QStringLiteral("/repair_stations.png"));
        TF_Wx_WxdAdd editor;
        shoot(editor, out + QStringLiteral("/repair_station_editor.png"));
    }
    {
        TF_fcwx reg;
        reg.Edit_Xh->setText(QStringLiteral("SN1000"));
        reg.lookUp();
        shoot(reg, out + QStringLiteral("/repair_register.png"));
        reg.RzPageControl1->setCurrentIndex(1);
        reg.query();
        shoot(reg, out + QStringLiteral("/repair_register_list.png"));
    }
    return 0;
}
