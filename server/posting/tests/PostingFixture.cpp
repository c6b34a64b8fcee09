#include "server/posting/tests/PostingFixture.h"
#include "server/schema/Schema.h"

namespace qm::posting::test {

Currency money(double v) { return Currency::fromDouble(v); }

DocumentLine line(const char* goods, double quantity, double price, const char* serial)
{
    DocumentLine l;
    l.goodsId = QString::fromUtf8(goods);
    l.quantity = quantity;
    l.price = money(price);
    l.serial = QString::fromUtf8(serial);
    return l;
}

DocumentHead documentHead(DocumentKind kind, const char* partner, double due, double paid)
{
    DocumentHead h;
    h.kind = kind;
    h.partnerId = QString::fromUtf8(partner);
    h.partnerName = h.partnerId;
    h.date = QStringLiteral("2026-12-16");
    h.warehouse = QStringLiteral("主仓库");
    h.employee = QStringLiteral("张伟");
    h.settlement = QStringLiteral("现金");
    h.due = money(due);
    h.paid = money(paid);
    return h;
}

void PostingFixture::SetUp()
{
    QString error;
    db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    ASSERT_TRUE(schema::seedAccountSet(*db, QStringLiteral("hash"), &error)) << error.toStdString();
    ASSERT_TRUE(schema::seedDemo(*db, &error)) << error.toStdString();
    ASSERT_TRUE(operatorNamed(*db, QStringLiteral("admin"), &admin, &error)) << error.toStdString();
}

QString fingerprintOf(sql::Database& db)
{
    QString out;
    for (const char* sql : {"select * from StockChange order by auto_id", "select * from Stock order by id",
                            "select * from StockTrace order by id", "select * from PJ_CK order by auto_id",
                            "select * from PJ_RK order by auto_id", "select * from TempSheet order by auto_id",
                            "select * from KHFk order by id", "select * from GhsFk order by id",
                            "select C_ID, C_Money from CustomerBasic order by C_ID",
                            "select Provide_id, Provide_Money from ProvideBasic order by Provide_id",
                            "select Settlement, dqje from Settlement order by id", "select * from UseLog order by id",
                            "select * from CfKb order by id", "select * from StockPD order by id"}) {
        const sql::Result r = db.queryNative(QString::fromUtf8(sql));
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        for (const auto& row : r.packet.rows) {
            for (const auto& v : row) out += v.toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        out += QLatin1String("--\n");
    }
    return out;
}

QString PostingFixture::fingerprint() { return fingerprintOf(*db); }

void PostingFixture::expectInvariants(const char* step)
{
    for (const QString& v : invariantViolations(*db)) ADD_FAILURE() << step << ": " << v.toStdString();
}

double PostingFixture::scalar(const QString& sql)
{
    const sql::Result r = db->queryNative(sql);
    EXPECT_TRUE(r.ok) << r.error.toStdString() << " in " << sql.toStdString();
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toDouble() : -99999;
}

QString PostingFixture::text(const QString& sql)
{
    const sql::Result r = db->queryNative(sql);
    EXPECT_TRUE(r.ok) << r.error.toStdString() << " in " << sql.toStdString();
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toString() : QStringLiteral("<none>");
}

}   // namespace qm::posting::test
