#include "backoffice/documents/tests/SalesTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"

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
    return d.isEmpty() ? -1 : d.field(0).asFloat();
}

QString SalesServerTest::text(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    return d.isEmpty() ? QString() : d.field(0).asString();
}

} // namespace qm::sales::test
