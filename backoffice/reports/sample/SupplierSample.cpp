// The supplier follow-up lists and the price-protection form with its dialogs, over the demo
// account set's serial units of supplier G0001, as PNG files.
#include "backoffice/reports/PriceProtection.h"
#include "backoffice/reports/PriceProtectionForms.h"
#include "backoffice/reports/SupplierReportForms.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "tests/fixture/SampleSupport.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using qm::testing::shoot;
using namespace qm::reports;

// Takes pictures of the four follow-up lists first, then of the two price-protection dialogs, and
// last of the entry form. That order matters, because the entry form saves a document and so
// changes the demo data.
void shootSupplierReports(const QString& out)
{
    qm::DataSet found;
    qm::Select_SQL(QStringLiteral("select Provide_Name from ProvideBasic where Provide_id = 'G0001'"), found);
    // If G0001 is missing the name stays empty and the run goes on.
    const QString supplier = found.isEmpty() ? QString() : found.value(QStringLiteral("Provide_Name")).toString();
    const auto allDays = [](ReportForm& f) { f.SpeedButton1->menu()->actions().last()->trigger(); };
    {
        TF_p_ghsspxs form;
        form.resize(1200, 700);
        // The supplier is filled in before the date action, since nothing else runs between that
        // action and the picture.
        form.AdvEditBtn_ghs->setText(supplier);
        allDays(form);
        shoot(form, out + QStringLiteral("/supplier_goods_sales.png"));
    }
    {
        TF_p_ghssjgz form;
        form.resize(1200, 600);
        allDays(form);
        shoot(form, out + QStringLiteral("/supplier_events.png"));
    }
    {
        TF_ghschkc form;
        form.resize(1100, 500);
        form.query();
        shoot(form, out + QStringLiteral("/supplier_serials_in_stock.png"));
    }
    {
        TF_ghschxsqk form;
        form.resize(1300, 500);
        allDays(form);
        shoot(form, out + QStringLiteral("/supplier_serials_sold.png"));
    }
    {
        TF_Ghsjb_je prices(QStringLiteral("G0001"),
                           {QStringLiteral("00005"), QStringLiteral("演示商品"), QStringLiteral("内存"), QString()});
        prices.load();
        shoot(prices, out + QStringLiteral("/price_protection_units.png"));
        TF_Ghsjb_spxx goods(QStringLiteral("G0001"), supplier);
        // The dialog's dataset is filled directly with the supplier's goods statement, so the
        // picture needs no typing or modal loop.
        qm::Select_SQL(priceprotection::goodsSql(QStringLiteral("G0001"), QString()), goods.CDS_Sp);
        shoot(goods, out + QStringLiteral("/price_protection_goods.png"));
    }
    {
        TF_Ghsjb form;
        form.resize(1100, 650);
        // The supplier comes first: the serials entered below belong to its purchases.
        form.loadSupplier(QStringLiteral("G0001"));
        form.AdvComboBox_jbr->setCurrentIndex(0);
        form.Edit_ch->setText(QStringLiteral("SN1001"));
        // Setting the text from code presses no key, so the handler is called by hand after each
        // serial.
        form.serialEntered();
        form.Edit_ch->setText(QStringLiteral("SN1002"));
        form.serialEntered();
        QAbstractItemModel* m = form.DBGridEh1->model();
        // The price goes in through the grid's model, as an edit by the operator would. The column
        // is found by its field name, so a changed column order does not matter.
        m->setData(m->index(0, form.DBGridEh1->columnOf(QStringLiteral("dj1"))), QStringLiteral("5400"), Qt::EditRole);
        form.Edit_bz->setText(QStringLiteral("厂商降价补差"));
        shoot(form, out + QStringLiteral("/price_protection_entry.png"));
        // Saved after the entry picture and before the history page is queried, so that the
        // history has this document to show.
        form.save();
        form.RzPageControl1->setCurrentIndex(1);
        form.SpeedButton1->menu()->actions().last()->trigger();
        shoot(form, out + QStringLiteral("/price_protection_history.png"));
    }
}
