/*
 * Builds a counter ticket line by line in a CheckoutSale's dataset, sums its amount, fills the
 * head and hands both packets to Save_HyXs with the session's own connection state. sell is book
 * plus a test failure on refusal. Operator ids, operator names and local ticket numbers draw on
 * one process-wide counter, so they stay distinct within a run.
 */
#include "backoffice/reports/tests/CounterSales.h"
#include "core/net/U_Public.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace qm::reports::test {

namespace {
int next()
{
    static int n = 0;
    return ++n;
}
}   // namespace

QString counterOperator(const char* name)
{
    const QString n = QString::fromUtf8(name) + QString::number(next());
    EXPECT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Users (id, U_Name, U_Ht, U_ZJ, U_Qt, Chain_ID, Chain_Name) "
                       "values (%1, %2, 0, 0, 1, '01', '总店')")
            .arg(sql::quote(QStringLiteral("C%1").arg(next())), sql::quote(n))));
    return n;
}

QString sell(const QString& when, const QList<CounterLine>& lines, const Paid& paid, const QString& cashier,
             const QString& staff)
{
    QString reply;
    const int r = book(when, lines, &reply, paid, cashier, staff);
    EXPECT_EQ(r, 0) << reply.toStdString();
    // EXPECT lets the test run on after a refusal, so the server's text is kept out of the
    // returned number.
    return r == 0 ? reply : QString();
}

int book(const QString& when, const QList<CounterLine>& lines, QString* reply, const Paid& paid, const QString& cashier,
         const QString& staff)
{
    pos::CheckoutSale c;
    DataSet& ls = c.CDS_Ls;
    Currency total;
    for (const CounterLine& l : lines) {
        ls.append();
        ls.setValue(QStringLiteral("P_id"), l.goods);
        ls.setValue(QStringLiteral("p_name"), l.goods);
        ls.setValue(QStringLiteral("T_P_Unit"), l.unit);
        ls.setValue(QStringLiteral("sl"), l.quantity);
        // The sign picks the mode: -1 is a return line, 1 a sale, and 0 falls to the sale side.
        ls.setValue(QStringLiteral("bz"), l.quantity < 0 ? pos::kModeReturn : pos::kModeSale);
        ls.setValue(QStringLiteral("kc_sp"), 0);
        // Must run before the next line: nothing else here sets zje, which the total adds up.
        pos::setLinePrice(ls, Currency::fromDouble(l.price), l.factor);
        total += ls.value(QStringLiteral("zje")).toCurrency();
        ls.post();
    }
    pos::CounterHead h;
    h.rq = when;
    h.ckmc = QStringLiteral("主仓库");
    h.ygmc = staff;
    h.U_name = cashier;
    h.Chain_ID = QStringLiteral("01");
    h.u_id = QStringLiteral("01");
    h.fkfs = QStringLiteral("现金");
    h.yfje = total;
    h.yh = Currency();
    h.sfje = total - h.yh;
    h.xyk = Currency::fromInt(paid.card);
    h.wx = Currency::fromInt(paid.wx);
    h.zfb = Currency::fromInt(paid.zfb);
    h.qt1 = Currency::fromInt(paid.scan);
    h.qt2 = Currency::fromInt(paid.other);
    // Cash is the remainder: 100 with card 30 and wx 20 leaves xj 50.
    h.xj = h.sfje - h.xyk - h.wx - h.zfb - h.qt1 - h.qt2;
    h.POS_Key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Such as LS202603107-5008 for 2026-03-10 when the counter stands at 6.
    if (cashier != QLatin1String("admin"))
        h.POS_LocalID = QStringLiteral("LS%1%2-%3").arg(when.left(10).remove('-')).arg(next()).arg(5000 + next());
    DataSet head;
    pos::fillHeadPacket(head, h);
    PublicState& s = pub();
    QString number;
    const int r = s._Server->Save_HyXs(s.Client_Database, s.Result_Str, number, rpc::Variant::packet(ls.data()),
                                       rpc::Variant::packet(head.data()));
    *reply = r == 0 ? number : s.Result_Str;
    return r;
}

}   // namespace qm::reports::test
