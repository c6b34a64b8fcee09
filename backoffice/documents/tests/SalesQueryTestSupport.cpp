/*
 * Starts a demo server for the suite and, before each test, signs in and resets the shared
 * session: user, chain, warehouses and rights.
 */
#include "backoffice/documents/tests/SalesQueryTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"

namespace qm::documents::test {

void SalesFormsTest::SetUpTestSuite()
{
    qm::testing::ensureApplication(true);
    qm::testing::TestServer::Options o;
    o.demo = true;
    startSuite(o);
}

void SalesFormsTest::SetUp()
{
    ServerTest::SetUp();
    server().signIn();
    pub().U_Name = QStringLiteral("admin");
    pub().Chain_ID = QStringLiteral("01");
    Get_Ware();
    // A right is one character at its position, '1' for granted, so 65 ones grant each position.
    for (QString& q : pub().Qx) q = QString(65, '1');
}

QString SalesFormsTest::text(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    return d.isEmpty() ? QStringLiteral("<none>") : d.field(0).asString();
}

}   // namespace qm::documents::test
