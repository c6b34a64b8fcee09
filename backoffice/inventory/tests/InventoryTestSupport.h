#pragma once
// The fixture of the stock views' tests: a demo account set on the real server, signed in as
// admin with its warehouses, widgets allowed (one program holds the form tests too).
#include "core/docs/DocumentPackets.h"
#include "platform/dataset/Value.h"
#include "tests/fixture/TestServer.h"
#include <QHash>
#include <QString>

namespace qm::inventory::test {

class InventoryServerTest : public qm::testing::ServerTest {
public:
    static void SetUpTestSuite();

protected:
    void SetUp() override;
    // Every row of a query, fields joined by "|", one line a row.
    static QString rows(const QString& sql);
    static double scalar(const QString& sql);
    // A document line and a head of 主仓库 dated 2026-12-16 for the engine's save methods.
    static void addLine(DataSet& lines, const char* goods, double quantity, double price, const char* serial = "");
    static void header(DataSet& h, docs::PacketLayout layout, QHash<QString, Value> v);
};

}   // namespace qm::inventory::test
