#pragma once
// The fixture of the sales forms' tests: a demo account set on the real server, signed in as
// admin with every right and its warehouses, widgets allowed.
#include "tests/fixture/TestServer.h"
#include <QString>

namespace qm::sales::test {

class SalesServerTest : public qm::testing::ServerTest {
public:
    static void SetUpTestSuite();

protected:
    void SetUp() override;
    // Every row of a query, fields joined by "|", one line a row.
    static QString rows(const QString& sql);
    static double scalar(const QString& sql);
    static QString text(const QString& sql);
};

} // namespace qm::sales::test
