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

// A line of goods lent, of lent goods returned or sold, as the lending forms send it: `bh` the
// lending row it settles.
struct LendLine {
    QString goods;
    double quantity;
    qint64 bh = 0;
    QString serial = {};
    double price = 100;
    int kcsp = 0;   // as the packet says; the server reads PartBasic
};
enum class LendMethod { Lend, Return, Sell };

// A bundle's component or a split's result: `perUnit` of the goods to a unit of the product,
// from or into the warehouse.
struct Part {
    QString goods;
    double perUnit;
    QString warehouse = QStringLiteral("主仓库");
};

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
    static int sell(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head,
                    QString* number = nullptr);

    // Update_Khjh, Update_Khhh or Save_JzXs of the customer's lines into or out of 主仓库 unless
    // `head` names another, a sale paid in cash in full unless it names its due.
    static int lending(LendMethod m, const QString& who, const std::vector<LendLine>& list, QString* number = nullptr,
                       QHash<QString, Value> head = {});
    // Update_KbSp (a bundle of the parts) or Update_CfSp (the product split into them) of
    // `quantity` units of the product in 主仓库; neither answers a number.
    static int assemble(bool bundle, const QString& product, double quantity, const std::vector<Part>& parts);
    // Save_KcDb of the lines from one warehouse into another.
    static int transfer(const QString& from, const QString& to, const std::vector<Line>& list,
                        QString* number = nullptr);

private:
    QString m_prefix;
};

}   // namespace qm::posting::test
