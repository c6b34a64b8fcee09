#pragma once
// The booking methods' tests on the real server: a demo account set served once per suite, the
// connection signed in, and the goods, customers and suppliers a test makes for itself (their
// codes start with a tag of the test, so that no test sees another's).
#include "core/docs/DocumentPackets.h"
#include "tests/fixture/TestServer.h"

#include <QHash>
#include <QString>
#include <utility>
#include <QStringList>
#include <optional>
#include <vector>

namespace qm::posting::test {

// A document line as a test writes it.
struct Line {
    QString goods;
    double quantity;
    double price;
    QString serial = {};
    double discount = 1;
};

// The lines into a line packet of the layout, each amount by the forms' line rule.
void fill(DataSet& lines, docs::PacketLayout layout, const std::vector<Line>& list);

class BookingServerTest : public qm::testing::ServerTest {
public:
    static void SetUpTestSuite();

protected:
    explicit BookingServerTest(const char* tagPrefix) : m_prefix(QString::fromLatin1(tagPrefix)) {}
    void SetUp() override;

    QString tag;

    static QString q(const QString& v);
    // The first field of the first row; -1 without rows.
    static double scalar(const QString& sql);
    // Every row as its fields joined by '|', rows joined by '\n'.
    static QString rows(const QString& sql);

    // The engine's invariants on the account set the server serves: each violation a failure
    // naming the step.
    static void expectServerInvariants(const QString& step);

    // Goods tag + suffix at retail 100, kept in stock unless told otherwise.
    QString goods(const char* suffix, bool stocked = true, double lastPurchasePrice = 0);
    // The same goods with opening stock in 主仓库 at a cost: `quantity` units, or one unit per serial.
    QString stockedGoods(const char* suffix, double cost, double quantity, const QStringList& serials = {});
    QString customer(const char* suffix, double creditLimit = 0);
    QString supplier(const char* suffix);

    // The lines and the head of a sale as Save_PfXs takes them (customer, date, warehouse,
    // employee and method filled in unless `head` names them).
    static std::pair<rpc::Variant, rpc::Variant> salePackets(const QString& who, const std::vector<Line>& list,
                                                             QHash<QString, Value> head);
    // The reversal (反结账) or deletion packet as the document queries fill it from their current
    // row (the stored Dj_zt and due unless told otherwise), sent to the sales side's methods
    // (Update_Fjz_Ckd, Update_Delete_Ckd) or the purchase side's.
    static int undo(bool salesSide, bool deletion, const QString& number, const QString& reason,
                    std::optional<double> due = {}, std::optional<int> djZt = {});

    // Save_PfXs; the number in *number.
    static int sell(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head, QString* number = nullptr);

private:
    QString m_prefix;
};

} // namespace qm::posting::test
