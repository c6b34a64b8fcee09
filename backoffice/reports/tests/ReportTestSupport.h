#pragma once
// The fixture of the report tests: the demo account set on the real server, signed in as
// admin with every right and its warehouses, and a day of its own for each test, so that a
// report over that day sees only the ledger the test posted.
#include "tests/fixture/TestServer.h"
#include <QDate>
#include <QString>
#include <QList>
#include <QHash>
#include "platform/dataset/Value.h"

namespace qm::sql {
class Database;
}

namespace qm::reports {
class ReportForm;
}

namespace qm::reports::test {

struct Line {
    QString goods;
    double quantity;
    double price;
    double dzl = 1;
    QString serial = {};
};

enum class Doc { Receipt, PurchaseReturn, Sale, SaleReturn };

struct Partner {
    QString id;
    QString name;
};

class ReportServerTest : public qm::testing::DemoServerTest {
protected:
    void SetUp() override;

    // A goods of its own (unit 个) of the goods type `type` ("" : none).
    static QString goods(const char* name, const QString& type = QStringLiteral("00000003"));
    // A goods type of its own under the root; its code.
    static QString goodsType(const char* name);
    static Partner supplier(const char* name);
    static Partner customer(const char* name);
    // A document on the test's day through the posting engine; its number.
    // `head` overrides or adds header fields (rq, yfk, sfje, ...).
    QString post(Doc kind, const Partner& partner, const QList<Line>& lines,
                 const QString& staff = QStringLiteral("张伟"), const QString& returnOf = {},
                 const QHash<QString, Value>& head = {}) const;
    // The form's period set to the test's day.
    void narrow(ReportForm& form) const;
    // The shipped print templates copied into the client folder, not linked: the folder is the
    // program's for every test, and a test that writes a template there must not write into the
    // source tree.
    void copyShippedTemplates() const;

    QDate day;
};

// The plan a client statement gets on `db` as the server runs it, one step a line; a test
// failure and an empty text when it cannot be translated or explained.
QString planOf(sql::Database& db, const QString& clientSql);

}   // namespace qm::reports::test
