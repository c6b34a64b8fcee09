/*
 * Puts the shared public state in place for goods tests and wraps the server's goods save and the
 * SQL gateway in short calls. SetUp has to run first, because the saves use the server, database
 * and result text held in pub().
 */
#include "GoodsTestSupport.h"

#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"

#include <QAtomicInt>

namespace qm::goodstest {

void GoodsTest::SetUp()
{
    ServerTest::SetUp();
    PublicState& s = pub();
    s.U_Name = QStringLiteral("admin");
    s.Chain_ID = QStringLiteral("01");
    s.Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("门市仓库"), QStringLiteral("维修仓库")};
    s.Qx.fill(QString(60, QLatin1Char('1')));
    ASSERT_NO_THROW(server().signIn(s.U_Name));   // opening stock is booked for the operator signed in
}

// The reply is copied out of the shared Result_Str, so it stays readable after later server calls.
int saveGoods(const goods::EditorInput& in, int zt, QString* reply)
{
    DataSet cds;
    goods::fillGoodsPacket(in, cds);
    PublicState& s = pub();
    const int r = s._Server->Update_Spxx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(cds), zt);
    if (reply) *reply = s.Result_Str;
    return r;
}

int addGoods(const QString& code, const QString& name, const QString& category, const QString& retail, QString* reply)
{
    goods::EditorInput in;
    in.code = code;
    in.name = name;
    in.categoryCode = category;
    in.unit = QStringLiteral("个");
    in.prices[6] = retail;
    return saveGoods(in, 0, reply);
}

QStringList column(const QString& sql)
{
    DataSet ds;
    QStringList out;
    // A failed query marks the test as failed and still returns an empty list, which scalar()
    // turns into an empty text.
    if (!Select_SQL(sql, ds)) {
        ADD_FAILURE() << "query failed: " << sql.toStdString();
        return out;
    }
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, 0).toString();
    return out;
}

QString scalar(const QString& sql)
{
    const QStringList c = column(sql);
    return c.isEmpty() ? QString() : c.first();
}

bool exec(const QString& sql) { return Exec_SQL(sql); }

QString uniqueCode(const QString& stem)
{
    // Shared by all stems and counted from 1, so "QC" gives "QC1" and then "QC2".
    static QAtomicInt counter;
    return stem + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

}   // namespace qm::goodstest
