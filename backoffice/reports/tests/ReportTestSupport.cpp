/*
 * Gives a report test its own day and its own master data, then books documents against them
 * through the server's save calls. Setup signs in, fills the shared session state that pub()
 * returns, and picks the day. The helpers insert goods, goods types and partners directly by SQL,
 * and the ids they return go into the lines and partner of a posted document. So the master data
 * must exist before a document is posted, and a report is narrowed to the day before it is
 * queried.
 */
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "backoffice/reports/ReportForm.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qm::reports::test {

namespace {
// One counter serves the days, ids and codes alike and is not reset between tests, so a number is
// used once per process. The first call gives 1.
int next()
{
    static int n = 0;
    return ++n;
}
}   // namespace

// Days are multiples of three after 2024-01-01: a counter of 1 gives 2024-01-04, and 2 gives
// 2024-01-07. Two tests are therefore at least three days apart.
void ReportServerTest::SetUp()
{
    DemoServerTest::SetUp();
    server().signIn();
    pub().U_Name = QStringLiteral("admin");
    pub().Chain_ID = QStringLiteral("01");
    Get_Ware();
    for (QString& r : pub().Qx) r = QString(65, '1');
    // A day no other test of the run posts on.
    day = QDate(2024, 1, 1).addDays(next() * 3);
}

QString ReportServerTest::goods(const char* name, const QString& type)
{
    // The closing X keeps one id from being the start of another: RP1X is no prefix of RP12X.
    const QString id = QStringLiteral("RP%1X").arg(next());
    EXPECT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Type, P_Specifications, "
                       "P_RetailPrice, Kc_SP, P_StopUse) values (%1, %2, %3, '个', 'STD', %4, 20, 0, 0)")
            .arg(sql::quote(id), sql::quote(QString::fromUtf8(name) + id), sql::quote(id), sql::quote(type))));
    return id;
}

QString ReportServerTest::goodsType(const char* name)
{
    // Zero-padded to seven digits after the 9, so 12 gives 90000012, as long as the parent's code.
    const QString code = QStringLiteral("9%1").arg(next(), 7, 10, QLatin1Char('0'));
    EXPECT_TRUE(
        Exec_SQL(QStringLiteral("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', %1, %2)")
                     .arg(sql::quote(code), sql::quote(QString::fromUtf8(name) + code))));
    return code;
}

Partner ReportServerTest::supplier(const char* name)
{
    // Drawn once and kept, because the id and the name must carry the same number.
    const int n = next();
    const Partner p{QStringLiteral("GR%1X").arg(n), QString::fromUtf8(name) + QStringLiteral("%1号").arg(n)};
    EXPECT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, P_Type, Provide_Stop, "
                       "Provide_Money, mr) values (%1, %2, %1, '00000002', 0, 0, 0)")
            .arg(sql::quote(p.id), sql::quote(p.name))));
    return p;
}

Partner ReportServerTest::customer(const char* name)
{
    const int n = next();
    const Partner p{QStringLiteral("KR%1X").arg(n), QString::fromUtf8(name) + QStringLiteral("%1号").arg(n)};
    EXPECT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop, C_Money, xszk) "
                       "values (%1, %2, %1, '00000002', 0, 0, 1)")
            .arg(sql::quote(p.id), sql::quote(p.name))));
    return p;
}

QString ReportServerTest::post(Doc kind, const Partner& partner, const QList<Line>& lines, const QString& staff,
                               const QString& returnOf, const QHash<QString, Value>& headFields) const
{
    DataSet l, h;
    docs::createLines(l, docs::PacketLayout::Lines);
    Currency total;
    for (const Line& line : lines) {
        l.append();
        l.setValue("P_ID", line.goods);
        l.setValue("sl", line.quantity);
        l.setValue("dj", line.price);
        l.setValue("dzl", line.dzl);
        // Needs quantity, price and dzl already set, and must run before zje is added to the
        // total: 3 at 10 with dzl 0.9 adds 27.
        docs::setLineAmount(l);
        if (!line.serial.isEmpty()) l.setValue("ch", line.serial);
        total += l.value("zje").toCurrency();
        l.post();
    }
    // Defaults only: both amounts start at the line total, and rq is the day without a time.
    QHash<QString, Value> head = {
        {"ghs_id", partner.id}, {"Ghs_Name", partner.name}, {"rq", fmt::date(day)}, {"ckmc", "主仓库"},
        {"ygmc", staff},        {"fkfs", "现金"},           {"yfje", total},        {"sfje", total},
        {"U_name", "admin"}};
    const bool isReturn = kind == Doc::PurchaseReturn || kind == Doc::SaleReturn;
    if (isReturn && !returnOf.isEmpty()) head.insert("TH_ID", returnOf);
    // Runs last so that the caller's fields win; passing rq, for example, replaces the test's day.
    for (auto it = headFields.cbegin(); it != headFields.cend(); ++it) head.insert(it.key(), it.value());
    docs::buildHeader(h,
                      kind == Doc::Sale ? docs::PacketLayout::SaleHeader
                          : isReturn    ? docs::PacketLayout::ReturnHeader
                                        : docs::PacketLayout::DocumentHeader,
                      head);
    PublicState& s = pub();
    const rpc::Variant lp = rpc::Variant::packet(l.data()), hp = rpc::Variant::packet(h.data());
    QString djid;
    // Stays -1 if no case matches, so the check below fails instead of passing unposted.
    int r = -1;
    switch (kind) {
    case Doc::Receipt:
        r = s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, lp, hp);
        break;
    case Doc::PurchaseReturn:
        r = s._Server->Save_cgth(s.Client_Database, s.Result_Str, djid, lp, hp);
        break;
    case Doc::Sale:
        r = s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, lp, hp);
        break;
    case Doc::SaleReturn:
        r = s._Server->Save_XsTh(s.Client_Database, s.Result_Str, djid, lp, hp);
        break;
    }
    // EXPECT, since gtest's ASSERT cannot be used in a function that returns a value; after a
    // failure the test goes on with whatever djid holds.
    EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
    return djid;
}

// Only sets the dates; the caller still has to trigger the query.
void ReportServerTest::narrow(ReportForm& form) const
{
    form.DateTimePicker1->setDate(day);
    form.DateTimePicker2->setDate(day);
}

void ReportServerTest::copyShippedTemplates() const
{
    const QString folder = server().clientFolder() + QStringLiteral("/report");
    QDir().mkpath(folder);
    const QDir shipped(QStringLiteral(QM_REPORT_DIR));
    for (const QString& name : shipped.entryList({QStringLiteral("*.qmr")}, QDir::Files))
        if (!QFileInfo::exists(folder + QLatin1Char('/') + name)) {
            // QFile::copy does not overwrite, so without the exists check a second call would fail
            // here. A failed assert ends this function, not the calling test.
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), folder + QLatin1Char('/') + name)) << name.toStdString();
        }
}

QString planOf(sql::Database& db, const QString& clientSql)
{
    QString error;
    const QString native = db.translate(clientSql, &error);
    EXPECT_FALSE(native.isEmpty()) << error.toStdString();
    // The expectation above does not stop the function, so this return keeps an empty statement
    // from being explained.
    if (native.isEmpty()) return {};
    const sql::Result plan = db.queryNative(QStringLiteral("EXPLAIN QUERY PLAN ") + native);
    EXPECT_TRUE(plan.ok) << plan.error.toStdString();
    QStringList steps;
    // SQLite puts the readable step text in the last column of each plan row.
    for (const auto& r : plan.packet.rows) steps << r.back().toString();
    return steps.join(QLatin1Char('\n'));
}

}   // namespace qm::reports::test
