#pragma once
// The fixture of the sales forms' tests: a demo account set on the real server, signed in as
// admin with every right and its warehouses, widgets allowed.
#include "core/session/Rights.h"
#include "tests/fixture/TestServer.h"
#include <QString>
#include <functional>
#include <span>

class QAbstractButton;

namespace qm {
class TForm1;
}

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

    // A navigation page's command: its control, its position in the module's rights, the tab it opens.
    struct PageCommand {
        const char* control;
        int right;
        const char* tab;
    };
    // Each command, with its right off, says so and opens nothing; with it on, two clicks open
    // its tab once and make it the active one.
    void expectCommandsCheckRightAndOpenTabOnce(TForm1& main,
                                                const std::function<QAbstractButton*(const QString&)>& command,
                                                Module module, std::span<const PageCommand> commands);
};

}   // namespace qm::sales::test
