// Renders the receivables and payables ledgers, the receipt and payment dialogs and the payment
// history to PNG files against a stand-in server with the demo account set:
// ledgers_sample OUT_FOLDER.
#include "backoffice/documents/LedgerForms.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/SampleSupport.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QTabWidget>

// Makes four pictures for each side, eight in all: the ledger's two pages, the payment dialog and
// the history of one document. Each later form is fed from the document set that the ledger's
// second query filled.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    // Without a session there is nothing to draw; exit code 1 tells a calling script so.
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    using namespace qm::documents;
    // Side 0 takes the customer forms and side 1 the supplier ones, through the same steps.
    for (int side = 0; side < 2; ++side) {
        const bool customer = side == 0;
        // The casts give both branches of the conditional one common type, which two unrelated
        // derived pointers lack.
        std::unique_ptr<LedgerForm> ledger(customer ? static_cast<LedgerForm*>(new TF_SK)
                                                    : static_cast<LedgerForm*>(new TF_FK));
        ledger->CheckBox_all->setChecked(true);
        // An early start date keeps the demo documents from falling outside the range.
        ledger->DateTimePicker1->setDate(QDate(2020, 1, 1));
        ledger->query();
        const QString name = customer ? QStringLiteral("TF_SK") : QStringLiteral("TF_FK");
        qm::testing::shoot(*ledger, out + "/" + name + ".png");
        // The page is switched first and then queried again; documentsSet is read only after this
        // second query.
        ledger->RzPageControl1->setCurrentIndex(1);
        ledger->query();
        qm::testing::shoot(*ledger, out + "/" + name + "_documents.png");
        QString partner;
        // If the set is closed or has no rows, partner stays empty and the payment dialog is drawn
        // unloaded. The id column differs by side, C_id or Provide_id.
        if (ledger->documentsSet.active() && !ledger->documentsSet.isEmpty())
            partner =
                ledger->documentsSet.value(customer ? QStringLiteral("C_id") : QStringLiteral("Provide_id")).toString();
        std::unique_ptr<PaymentDialog> dialog(customer ? static_cast<PaymentDialog*>(new TF_SK_SKD)
                                                       : static_cast<PaymentDialog*>(new TF_FK_FKD));
        if (!partner.isEmpty()) dialog->loadPartner(partner);
        qm::testing::shoot(*dialog,
                           out + "/" + (customer ? QStringLiteral("TF_SK_SKD") : QStringLiteral("TF_FK_FKD")) + ".png");
        std::unique_ptr<PaymentHistory> history(customer ? static_cast<PaymentHistory*>(new TF_SK_Procedure)
                                                         : static_cast<PaymentHistory*>(new TF_FK_Procedure));
        // The same guard as above: with no document, the history is drawn as constructed.
        if (ledger->documentsSet.active() && !ledger->documentsSet.isEmpty())
            history->showDocument(ledger->documentsSet);
        qm::testing::shoot(
            *history,
            out + "/" + (customer ? QStringLiteral("TF_SK_Procedure") : QStringLiteral("TF_FK_Procedure")) + ".png");
    }
    return 0;
}
