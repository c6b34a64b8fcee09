#pragma once
// The fixture of the stock views' tests: a demo account set on the real server, signed in as
// admin with its warehouses, widgets allowed (one program holds the form tests too).
#include "tests/fixture/TestServer.h"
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
};

} // namespace qm::inventory::test
