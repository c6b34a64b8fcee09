// Renders the money windows and their dialogs to PNG files against a stand-in server with the
// demo account set: cashflow_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/cashflow/CashForms.h"
#include "backoffice/cashflow/ExpenseForms.h"
#include "core/forms/Widgets.h"
#include "tests/fixture/SampleSupport.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using qm::testing::shoot;
using namespace qm::cashflow;

// Runs in two stages: it books a few rows through the dialogs, then renders each window after its
// query. The server and the sign-in come first because both stages work against them, and a failed
// sign-in ends the program with 1 before any picture is made.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;

    // A few rows booked through the dialogs, so that the lists show figures.
    {
        MoneyEntryDialog rent(Kind::Expense);
        // findText gives -1 for a text that is not listed and would leave the box empty, which
        // makes save() refuse the record. The names used here therefore have to exist in the demo
        // account set.
        rent.AdvComboBox1->setCurrentIndex(rent.AdvComboBox1->findText(QStringLiteral("房租")));
        rent.AdvEdit1->setText(QStringLiteral("3500"));
        // Takes whichever employee is listed first, so no particular person has to exist.
        rent.AdvComboBox2->setCurrentIndex(0);
        rent.AdvComboBox3->setCurrentIndex(rent.AdvComboBox3->findText(QStringLiteral("银行卡")));
        rent.AdvEdit2->setText(QStringLiteral("十二月房租"));
        rent.save();
        MoneyEntryDialog repair(Kind::Income);
        repair.AdvComboBox1->setCurrentIndex(repair.AdvComboBox1->findText(QStringLiteral("维修收入")));
        repair.AdvEdit1->setText(QStringLiteral("180"));
        repair.AdvComboBox2->setCurrentIndex(0);
        repair.AdvComboBox3->setCurrentIndex(repair.AdvComboBox3->findText(QStringLiteral("现金")));
        repair.save();
        TF_Money_Yh_Crk deposit;
        // The tag sets the direction of the dialog, 2 for a deposit and 1 for a withdrawal as in
        // the pictures below, so it is set before the boxes are filled and saved.
        deposit.setTag(2);
        deposit.AdvComboBox1->setCurrentIndex(deposit.AdvComboBox1->findText(QStringLiteral("现金")));
        deposit.AdvEdit1->setText(QStringLiteral("2000"));
        deposit.AdvComboBox2->setCurrentIndex(0);
        deposit.save();
        // The first box is the account the money leaves and the third the one it reaches. With the
        // deposit above, these movements change 现金 by 2000 - 1500 = 500 and 银行卡 by 1500.
        TF_Money_Yh_Zz transfer;
        transfer.AdvComboBox1->setCurrentIndex(transfer.AdvComboBox1->findText(QStringLiteral("现金")));
        transfer.AdvComboBox3->setCurrentIndex(transfer.AdvComboBox3->findText(QStringLiteral("银行卡")));
        transfer.AdvEdit1->setText(QStringLiteral("1500"));
        transfer.AdvComboBox2->setCurrentIndex(0);
        transfer.save();
    }
    // Both kinds go through the same windows; the tag in the file names keeps the second round
    // from overwriting the first.
    for (const Kind kind : {Kind::Expense, Kind::Income}) {
        const QString tag = kind == Kind::Expense ? QStringLiteral("out") : QStringLiteral("in");
        MoneyRecordsForm list(kind);
        // The window opens without asking the server, so a picture taken before the query would
        // show empty lists.
        list.query();
        shoot(list, out + QStringLiteral("/money-%1-summary.png").arg(tag));
        // Page 1 is the detail list, filled by the same query as the summary, so switching the
        // page is enough.
        list.RzPageControl1->setCurrentIndex(1);
        shoot(list, out + QStringLiteral("/money-%1-detail.png").arg(tag));
        // A new dialog that is never saved, so taking the picture books nothing.
        MoneyEntryDialog entry(kind);
        shoot(entry, out + QStringLiteral("/money-%1-entry.png").arg(tag));
        TF_Set_Fy_Sr names;
        names.open(sideOf(kind).kindText);
        shoot(names, out + QStringLiteral("/money-%1-names.png").arg(tag));
        TF_Fy_Sr editor(sideOf(kind).kindText);
        shoot(editor, out + QStringLiteral("/money-%1-name-editor.png").arg(tag));
    }
    {
        TF_Money_Yh cash;
        cash.query();
        shoot(cash, out + QStringLiteral("/money-cash-summary.png"));
        // The ledger page was filled by the query above as well.
        cash.RzPageControl1->setCurrentIndex(1);
        shoot(cash, out + QStringLiteral("/money-cash-ledger.png"));
        TF_Money_Yh_Crk deposit;
        deposit.setTag(2);
        shoot(deposit, out + QStringLiteral("/money-cash-deposit.png"));
        TF_Money_Yh_Crk withdrawal;
        withdrawal.setTag(1);
        shoot(withdrawal, out + QStringLiteral("/money-cash-withdrawal.png"));
        TF_Money_Yh_Zz transfer;
        shoot(transfer, out + QStringLiteral("/money-cash-transfer.png"));
    }
    return 0;
}
