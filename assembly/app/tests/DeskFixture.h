#pragma once
// The front desk's test fixture: the demo account set on the real server, the desk program
// installed, and the main window as the start-up and a desk operator's sign-in leave it.
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskSession.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "platform/report/Report.h"
#include "core/session/Session.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include <QComboBox>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace qm::desk::testing {

using namespace qm;
using namespace qm::desk;

inline const QString kWang = QStringLiteral("装机员小王");   // every front-desk right, a default template
inline const QString kZhao = QStringLiteral("装机员小赵");   // "11111": no document query, no date change

class DeskTest : public qm::testing::DemoServerTest {
protected:
    static void SetUpTestSuite()
    {
        installDeskProgram();
        DemoServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        DemoServerTest::SetUp();
        deskState() = DeskState{};
        setEndProcess([this] { ++ended; });
        // A refused right is told in the message sink rather than in the modal TF_Popedom.
        setPopedomDialog({});
    }
    void TearDown() override
    {
        form.reset();
        setEndProcess({});
        DemoServerTest::TearDown();
    }
    static void exec(const QString& sql) { ASSERT_TRUE(Exec_SQL(sql)) << sql.toStdString(); }
    // Rows a test starts from that no desk form writes with its own SQL.
    static void straight(const QString& sql) { qm::testing::execStraight(sql); }
    // Signed in as the operator, as the sign-in dialog leaves it.
    SignInResult signInAs(const QString& name, const QString& password = {})
    {
        desk::loadOperators(DM().CDS_Czy);
        return desk::signIn(DM().CDS_Czy, name, password.isNull() ? qm::testing::passwordOf(server(), name) : password);
    }
    // The main window after the start-up and a desk operator's sign-in.
    TForm1& started(const QString& name = kWang)
    {
        form.reset();
        form = std::make_unique<TForm1>();
        form->Set_Setup();
        qm::Set_Company();
        form->loadTrees();
        EXPECT_EQ(signInAs(name), SignInResult::Done);
        form->signedIn();
        form->setUpEditor();
        return *form;
    }
    QStringList sheetTypes() const
    {
        QStringList out;
        for (int r = 0; r < form->sheet.rowCount(); ++r) out << form->sheet.cell(r, ColType);
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    std::unique_ptr<TForm1> form;
    int ended = 0;
};

// The desk with its report templates, each print caught instead of shown: the variables and
// the texts of the last one, and how many there were.
class DeskPrintTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        QFile::link(QStringLiteral(QM_REPORT_DIR), server().clientFolder() + QStringLiteral("/report"));
        previousOutput = print::setDocumentOutput([this](report::Report& r, bool) {
            printedVars = r.variables();
            printedTexts.clear();
            for (const report::RenderedPage& p : r.layout().pages) printedTexts << p.texts();
            ++prints;
        });
    }
    void TearDown() override
    {
        print::setDocumentOutput(previousOutput);
        DeskTest::TearDown();
    }

    print::DocumentOutput previousOutput;
    QMap<QString, QString> printedVars;
    QStringList printedTexts;
    int prints = 0;
};

}   // namespace qm::desk::testing

using qm::desk::testing::DeskPrintTest;
using qm::desk::testing::DeskTest;
using qm::desk::testing::kWang;
using qm::desk::testing::kZhao;
