#pragma once
// The fixture of the sales query, sales return and courier form tests: a demo account set on
// the real server, signed in as admin with every right and its warehouses, widgets allowed.
#include "tests/fixture/TestServer.h"
#include <QString>

namespace qm::documents::test {

class SalesFormsTest : public qm::testing::ServerTest {
public:
    static void SetUpTestSuite();

protected:
    void SetUp() override;
    // The first field of the first row as text; "<none>" without a row.
    static QString text(const QString& sql);
};

}   // namespace qm::documents::test
