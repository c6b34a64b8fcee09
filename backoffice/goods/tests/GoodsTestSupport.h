#pragma once
// The demo account set on a real server, signed in as admin, and small helpers to put goods
// in and read the database back through the SQL gateway.
#include "backoffice/goods/GoodsPacket.h"
#include "tests/fixture/TestServer.h"
#include <QString>
#include <QStringList>

namespace qm::goodstest {

class GoodsTest : public qm::testing::DemoServerTest {
protected:
    void SetUp() override;
};

// Adds a goods through Update_Spxx (add mode); the server's answer, its text in *reply.
int addGoods(const QString& code, const QString& name, const QString& category = QStringLiteral("00000004"),
             const QString& retail = QStringLiteral("10"), QString* reply = nullptr);
// Update_Spxx with a packet built from the input.
int saveGoods(const goods::EditorInput& in, int zt, QString* reply = nullptr);
// The first column of every row of a query, as texts.
QStringList column(const QString& sql);
QString scalar(const QString& sql);
bool exec(const QString& sql);
// A per-test prefix so no test meets another's goods.
QString uniqueCode(const QString& stem);

}   // namespace qm::goodstest
