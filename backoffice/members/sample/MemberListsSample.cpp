// Renders the member centre, the import, the card replacement, the statistics and the tracking
// list to PNG files against a stand-in server with the demo account set:
// member_lists_sample OUT_FOLDER
#include "backoffice/members/Members.h"
#include "backoffice/members/TF_M_Change.h"
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "backoffice/members/TF_Member.h"
#include "backoffice/members/TF_MemberXF.h"
#include "backoffice/members/TF_hygztj.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/workbook/tests/TestBook.h"
#include "tests/fixture/SampleSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using qm::testing::shoot;

// Starts the server and signs in, returning 1 if that fails, because the forms need a session to
// load their data. Each form then lives in its own block, so it is destroyed before the next is
// built. Within a block the order matters: load or fill, select the page, then shoot, since a
// picture shows the form as it stands at that moment.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    QTemporaryDir dir;
    // Written before a form exists, so a reader of this setting finds a folder that lasts until
    // main returns.
    qm::IniFile::sys_Setup().writeString(QStringLiteral("IC"), QStringLiteral("SimFolder"), dir.path());

    qm::registerMemberForms();
    {
        qm::TF_Member centre;
        centre.query();
        shoot(centre, out + QStringLiteral("/member-centre.png"));
        // The same instance serves the five pictures, so the single query() above comes first and
        // just the page changes between shots.
        centre.PageControl1->setCurrentIndex(qm::TF_Member::TopUpsPage);
        shoot(centre, out + QStringLiteral("/member-centre-topups.png"));
        centre.PageControl1->setCurrentIndex(qm::TF_Member::PlanPage);
        shoot(centre, out + QStringLiteral("/member-centre-plan.png"));
        centre.PageControl1->setCurrentIndex(qm::TF_Member::TypesPage);
        shoot(centre, out + QStringLiteral("/member-centre-types.png"));
        centre.PageControl1->setCurrentIndex(qm::TF_Member::CardPage);
        shoot(centre, out + QStringLiteral("/member-centre-card.png"));
    }
    {
        using namespace qm::workbook::testing;
        // Row 0 holds the captions and row 1 one member. The amount is a number cell, while the
        // phone is text so that it stays a string of digits.
        const QString path = dir.filePath(QStringLiteral("members.xlsx"));
        writeBook(path, BookKind::Xlsx,
                  {textCell(0, 0, "会员编号"), textCell(0, 1, "会员姓名"), textCell(0, 2, "卡内金额"),
                   textCell(0, 3, "手机"), textCell(1, 0, "S0001"), textCell(1, 1, "样例"), numberCell(1, 2, 50),
                   textCell(1, 3, "13800000000")});
        qm::TF_M_InputMerber_New import;
        import.openFile(path);
        // Taken between openFile() and import(), while the column mapping is still on show; the
        // next picture has the log.
        shoot(import, out + QStringLiteral("/member-import-map.png"));
        import.import();
        shoot(import, out + QStringLiteral("/member-import-log.png"));
    }
    {
        // The arguments are code, name, stored value and points. confirm() is not called, so M0002
        // keeps its card.
        qm::TF_M_Change change(QStringLiteral("M0002"), QStringLiteral("孙磊"), 1000, 2680);
        change.Edit_NewID->setText(QStringLiteral("M0102"));
        shoot(change, out + QStringLiteral("/member-card-change.png"));
    }
    {
        qm::TF_MemberXF spending;
        shoot(spending, out + QStringLiteral("/member-spending.png"));
        spending.PageControl1->setCurrentIndex(1);
        shoot(spending, out + QStringLiteral("/member-spending-summary.png"));
    }
    {
        qm::TF_hygztj tracking;
        tracking.query();
        shoot(tracking, out + QStringLiteral("/member-tracking.png"));
        // Changes the selection after the first picture, so the two files differ by this choice
        // alone.
        tracking.ComboBox1->setCurrentIndex(2);
        shoot(tracking, out + QStringLiteral("/member-tracking-balance.png"));
    }
    return 0;
}
