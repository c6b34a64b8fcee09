#pragma once
// What the member list and card tests share: a scalar of a query, codes of the test's own, and
// the demo account set with "admin" signed in holding every right.
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <QAtomicInt>
#include <QString>
#include <gtest/gtest.h>

namespace qm::testing {

inline QString scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    return d.isEmpty() || d.valueAt(0, 0).isNull() ? QStringLiteral("<none>") : d.valueAt(0, 0).toString();
}

// prefix + a number no other call of this run gives.
inline QString unique(const char* prefix)
{
    static QAtomicInt counter;
    return QString::fromLatin1(prefix) + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

class SignedInMemberTest : public DemoServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        PublicState& s = pub();
        s.U_Name = QStringLiteral("admin");
        s.Chain_ID = QStringLiteral("01");
        s.Qx.fill(QString(60, QLatin1Char('1')));
        ASSERT_TRUE(Czy_dl(s.U_Name));
        popedoms = 0;
        setPopedomDialog([this] { ++popedoms; });
    }
    void TearDown() override
    {
        setPopedomDialog({});
        ServerTest::TearDown();
    }
    QString lastText() const { return sink.shown.empty() ? QString() : sink.shown.back().text; }
    int popedoms = 0;   // TF_Popedom shown
};

}   // namespace qm::testing
