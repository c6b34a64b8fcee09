/*
 * Starts a demo server for the suite, signs in before each test with every right set, and offers
 * small helpers that turn a query into text or a number. The last helper walks through a page's
 * commands, changing rights in the shared session and watching the messages and the main window's
 * tabs. SetUp() writes the rights anew, so what one test switches off does not reach the next.
 */
#include "backoffice/documents/tests/SalesTestSupport.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"

#include <QAbstractButton>
#include <QTabWidget>

namespace qm::sales::test {

void SalesServerTest::SetUpTestSuite()
{
    qm::testing::ensureApplication(true);
    qm::testing::TestServer::Options o;
    o.demo = true;
    startSuite(o);
}

void SalesServerTest::SetUp()
{
    ServerTest::SetUp();
    server().signIn();
    pub().U_Name = QStringLiteral("admin");
    Get_Ware();
    for (QString& q : pub().Qx) q = QString(65, '1');
}

QString SalesServerTest::rows(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    QString out;
    for (d.first(); !d.eof(); d.next()) {
        for (int i = 0; i < d.fieldCount(); ++i) out += d.field(i).asString() + '|';
        out += '\n';
    }
    return out;
}

double SalesServerTest::scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    // -1 stands for no row, so use this for values that cannot be negative, such as counts.
    return d.isEmpty() ? -1 : d.field(0).asFloat();
}

QString SalesServerTest::text(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    return d.isEmpty() ? QString() : d.field(0).asString();
}

void SalesServerTest::expectCommandsCheckRightAndOpenTabOnce(
    TForm1& main, const std::function<QAbstractButton*(const QString&)>& command, Module module,
    std::span<const PageCommand> commands)
{
    for (const PageCommand& c : commands) {
        SCOPED_TRACE(c.control);
        QAbstractButton* button = command(QString::fromLatin1(c.control));
        ASSERT_TRUE(button);
        QString& qx = pub().Qx[std::size_t(module)];
        qx = QString(65, '1');
        // c.right counts from 1. All other rights stay on, so a refusal can come only from this
        // one.
        qx[c.right - 1] = '0';
        sink.shown.clear();
        const int before = main.AdvPageControl1->count();
        button->click();
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        EXPECT_EQ(main.AdvPageControl1->count(), before);

        qx = QString(65, '1');
        button->click();
        // The second click must find the tab already open, so the count grows by one in total.
        button->click();
        EXPECT_EQ(main.AdvPageControl1->count(), before + 1) << "a second click activates the open tab";
        FormBase* form = main.activeDockedForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), QString::fromLatin1(c.tab));
    }
}

}   // namespace qm::sales::test
