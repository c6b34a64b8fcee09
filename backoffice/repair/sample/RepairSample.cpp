// Renders the repair page, lists and editors to PNG files against a stand-in server with the demo
// account set: repair_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/repair/DispatchForms.h"
#include "backoffice/repair/EstimateForms.h"
#include "backoffice/repair/FactoryForms.h"
#include "backoffice/repair/IntakeForms.h"
#include "backoffice/repair/ItemForms.h"
#include "backoffice/repair/PartsRegisterForms.h"
#include "backoffice/repair/PickupForms.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/repair/SettledForms.h"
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
    // The start date has to be set before the query reads it. The end date stays as the page set
    // it.
    page->DateTimePicker1->setDate(QDate::currentDate().addDays(-7));
    page->query();
}

}   // namespace

// One block per form, so the widgets of a block are gone before the next one starts. The blocks
// are not independent: the pick-up block settles two orders that the settled-order block then
// queries.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    // Without a signed-in user the run ends with exit code 1 and no picture is written.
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
        // The lookup is called directly, after the serial is in the box and before the shot, so
        // the picture shows its outcome.
        editor.lookUpSerial();
        editor.AdvComboBox_gzsm->setCurrentIndex(0);
        editor.AdvComboBox_jbr->setCurrentIndex(0);
        shoot(editor, out + QStringLiteral("/repair_intake_editor.png"));
        // The same editor is used again with a second serial, so this shot starts from what the
        // first lookup and the choices above left in the dialog.
        editor.AdvComboBox_ch->setCurrentText(QStringLiteral("NEVER-SOLD"));
        editor.lookUpSerial();
        shoot(editor, out + QStringLiteral("/repair_intake_editor_other.png"));
    }
    {
        TF_Wx_Gjpg estimates;
        lastWeek(estimates.Page);
        shoot(estimates, out + QStringLiteral("/repair_estimate_list.png"));
        // The editor is filled from the list's current row, so the list is first moved to an order
        // in the state this picture wants. Here that is an estimated one, so that showEstimate has
        // stored figures to show.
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
        // Dispatch follows the estimate, so the order picked is one that is estimated and not yet
        // dispatched.
        dispatch.Page->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateEstimated)));
        TF_Wx_PgAdd editor;
        editor.showOrder(dispatch.Page->CDS);
        // showLines takes no argument: it relies on the order that showOrder has just put into the
        // editor, so the two calls cannot change places.
        editor.showLines();
        shoot(editor, out + QStringLiteral("/repair_dispatch_editor.png"));
    }
    {
        TF_Wx_Wxwc completion;
        lastWeek(completion.Page);
        shoot(completion, out + QStringLiteral("/repair_completion_list.png"));
        // Completion starts from a dispatched order, which has both the estimate lines and the
        // dispatch that the next calls show.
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
        TF_Wx_Fcwx send;
        lastWeek(send.Page);
        shoot(send, out + QStringLiteral("/repair_send_list.png"));
        // An order already at the station is chosen because showSend fills the group from what the
        // row has stored about the sending.
        send.Page->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateAtStation)));
        TF_Wx_FcwxAdd editor;
        editor.showOrder(send.Page->CDS);
        editor.showSend(send.Page->CDS);
        shoot(editor, out + QStringLiteral("/repair_send_editor.png"));
    }
    {
        TF_Wx_Scfh back;
        lastWeek(back.Page);
        shoot(back, out + QStringLiteral("/repair_return_list.png"));
        // Here the order is still at the station and the return group is left as a new dialog has
        // it, since no return is stored yet.
        back.Page->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateAtStation)));
        TF_Wx_Fcfh editor;
        editor.showOrder(back.Page->CDS);
        shoot(editor, out + QStringLiteral("/repair_return_editor.png"));
    }
    {
        TF_Wx_Khqj pickup;
        // Both tabs are filtered and queried before the first shot; the second tab is then only
        // switched to.
        for (PickupPage* p : {pickup.Factory, pickup.InStore}) {
            p->AdvComboBox_zt->setCurrentIndex(0);
            lastWeek(p);
        }
        shoot(pickup, out + QStringLiteral("/repair_pickup_factory.png"));
        pickup.PageControl1->setCurrentIndex(1);
        shoot(pickup, out + QStringLiteral("/repair_pickup_instore.png"));
        // This locate does more than feed the editor: the settling loop below takes the order from
        // whichever row is current on each page.
        pickup.Factory->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateBackFromStation)));
        TF_Wx_KhqjAdd factory;
        factory.showOrder(pickup.Factory->CDS);
        factory.showReturn(pickup.Factory->CDS);
        shoot(factory, out + QStringLiteral("/repair_pickup_factory_editor.png"));
        // The in-store page has its own dataset, so moving it leaves the factory page on its row.
        pickup.InStore->CDS.locate(QStringLiteral("Wxjl_Khwxzt"), qm::Value(qint64(StateCompleted)));
        TF_Wx_KhqjAdd1 inStore;
        inStore.showOrder(pickup.InStore->CDS);
        inStore.showRepair(pickup.InStore->CDS);
        inStore.showCommission();
        shoot(inStore, out + QStringLiteral("/repair_pickup_instore_editor.png"));
        // Both settled, for the queries of settled orders.
        for (PickupPage* p : {pickup.Factory, pickup.InStore}) {
            PickupInput in;
            in.orderId = p->orderId();
            // The step starts from the state the list shows, and runStep is given that state as
            // the one to leave.
            in.from = p->state();
            // Settling with today's date puts both orders inside the range of the queries below,
            // which start seven days ago.
            in.date = QDate::currentDate();
            in.employee = QStringLiteral("张伟");
            in.amount = qm::Currency::fromInt(p->inStore() ? 130 : 50);
            in.account = QStringLiteral("现金");
            // The in-store order is settled at 130 with a commission of 15, the factory order at
            // 50 with no commission set.
            if (p->inStore()) in.commission = qm::Currency::fromInt(15);
            runStep(in.orderId, in.from, StateSettled, {pickupStatement(in)});
        }
    }
    {
        TF_Wx_Wxjscx settled;
        // This page and the statistics form get the same start date as the other lists, set on
        // their own date boxes.
        settled.Page->DateTimePicker1->setDate(QDate::currentDate().addDays(-7));
        settled.Page->query();
        shoot(settled, out + QStringLiteral("/repair_settled_query.png"));
        TF_Wx_Ygwxtj stats;
        stats.DateTimePicker1->setDate(QDate::currentDate().addDays(-7));
        stats.query();
        shoot(stats, out + QStringLiteral("/repair_technician_statistics.png"));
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
        // As with the intake editor, the lookup runs directly after the serial is typed in, before
        // the picture is taken.
        reg.lookUp();
        shoot(reg, out + QStringLiteral("/repair_register.png"));
        reg.RzPageControl1->setCurrentIndex(1);
        reg.query();
        shoot(reg, out + QStringLiteral("/repair_register_list.png"));
    }
    return 0;
}
