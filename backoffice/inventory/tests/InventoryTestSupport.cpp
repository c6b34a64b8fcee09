/*
 * Puts every test of the stock views on a demo account set, signed in with all rights granted. The
 * server is started once per suite, while the sign-in, operator name, warehouses and rights are
 * set again before each test, so a test may overwrite pub(). rows() and scalar() read results back
 * as text or a number; addLine() and header() fill the two data sets that a save call sends.
 */
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"

namespace qm::inventory::test {

void InventoryServerTest::SetUpTestSuite()
{
    qm::testing::ensureApplication(true);
    qm::testing::TestServer::Options o;
    o.demo = true;
    startSuite(o);
}

void InventoryServerTest::SetUp()
{
    ServerTest::SetUp();
    server().signIn();
    pub().U_Name = QStringLiteral("admin");
    Get_Ware();
    // One character per right, so the right at position n is character n - 1.
    for (QString& q : pub().Qx) q = QString(65, '1');
}

QString InventoryServerTest::rows(const QString& sql)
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

double InventoryServerTest::scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    // A result without rows gives -1, which keeps it apart from a count or sum of 0.
    return d.isEmpty() ? -1 : d.field(0).asFloat();
}

void InventoryServerTest::addLine(DataSet& lines, const char* goods, double quantity, double price, const char* serial)
{
    lines.append();
    lines.setValue("P_ID", goods);
    lines.setValue("sl", quantity);
    lines.setValue("dj", price);
    lines.setValue("dzl", 1.0);
    lines.setValue("zje", price * quantity);
    lines.setValue("ch", serial);
    lines.post();
}

void InventoryServerTest::header(DataSet& h, docs::PacketLayout layout, QHash<QString, Value> v)
{
    // insert() replaces an existing key, so a date, warehouse or handler passed in by the caller
    // is overwritten. The hash is a copy, and the caller's own stays as it was.
    v.insert("rq", "2026-12-16");
    v.insert("ckmc", "主仓库");
    v.insert("ygmc", "张伟");
    docs::buildHeader(h, layout, v);
}

}   // namespace qm::inventory::test
