// The line amount a store keeps with its lines: what its triggers write for rows SQL puts in
// is lineAmount's figure, and the figure follows the line.
#include "core/pricing/Pricing.h"
#include "core/pricing/StoredAmounts.h"
#include "platform/sql/SqlDatabase.h"
#include <gtest/gtest.h>
#include <random>

using namespace qm::pricing;
using qm::Currency;

namespace {

class StoredAmounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        db = qm::sql::Database::open(QStringLiteral(":memory:"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_TRUE(db->exec(QStringLiteral("create table Lines (auto_id int identity(1,1) primary key, "
                                            "Dj money default 0, Sl float default 0, dzl float default 1)"))
                        .ok);
    }
    void keep()
    {
        QString error;
        ASSERT_TRUE(keepLineAmounts(*db, QStringLiteral("Lines"), &error)) << error.toStdString();
    }
    qint64 add(Currency price, double quantity, double discount)
    {
        const qm::sql::Result r = db->execNative(QStringLiteral("insert into Lines (Dj, Sl, dzl) values (?1, ?2, ?3)"),
                                                 {price, quantity, discount});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.lastInsertId;
    }
    // The stored amount of a row; none when it holds NULL.
    std::optional<Currency> stored(qint64 row)
    {
        const qm::sql::Result r = db->queryNative(QStringLiteral("select Line_je from Lines where auto_id = ?1"),
                                                  {row});
        EXPECT_TRUE(r.ok && r.packet.rows.size() == 1) << r.error.toStdString();
        if (r.packet.rows.empty() || r.packet.rows[0][0].isNull()) return std::nullopt;
        return r.packet.rows[0][0].toCurrency();
    }
    std::unique_ptr<qm::sql::Database> db;
};

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

TEST_F(StoredAmounts, RowsPutInBySqlGetTheLineRulesFigure)
{
    keep();
    const struct {
        const char* price;
        double quantity, discount;
        const char* expected;
    } cases[] = {
        // The float product 158.22494999… prints 158.22 under a due of 158.23.
        {"94.35", 3, 0.559, "158.2250"},
        {"94.35", -3, 0.559, "-158.2250"},
        {"1.05", 5, 0.559, "2.9348"},
        {"919.0475", 0.35, 0.4, "128.6667"},
        {"7211.4375", 0.15, 0.176, "190.382"},
        {"12.35", 3.3, 1, "40.755"},
        {"94.35", 3, 0, "0"},
    };
    for (const auto& c : cases) {
        const qint64 row = add(money(c.price), c.quantity, c.discount);
        EXPECT_EQ(stored(row), money(c.expected)) << c.price << " x " << c.quantity << " x " << c.discount;
        EXPECT_EQ(stored(row), lineAmount(money(c.price), c.quantity, c.discount));
    }
}

// Prices of four decimals, quantities of two and discounts of three from a fixed seed, as the
// line rule's own test draws them: the SQL form gives lineAmount's figure for every one.
TEST_F(StoredAmounts, SqlFormEqualsTheLineRuleOnGeneratedLines)
{
    keep();
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<std::int64_t> priceRaw(1, 100'000'000);
    std::uniform_int_distribution<int> quantityHundredths(-2000, 20000);
    std::uniform_int_distribution<int> discountThousandths(1, 1000);
    qm::sql::Database::Transaction t = db->transaction();
    int mismatches = 0;
    for (int i = 0; i < 5'000 && mismatches < 5; ++i) {
        const Currency price = Currency::fromRaw(priceRaw(random));
        const double quantity = quantityHundredths(random) / 100.0, discount = discountThousandths(random) / 1000.0;
        const std::optional<Currency> got = stored(add(price, quantity, discount));
        if (got != lineAmount(price, quantity, discount)) {
            ++mismatches;
            ADD_FAILURE() << price.toString().toStdString() << " x " << quantity << " x " << discount << " stored "
                          << (got ? got->toString().toStdString() : "NULL");
        }
    }
}

TEST_F(StoredAmounts, FollowTheLineAndKeepWhatTheBookingWrote)
{
    // A row of a file from before the column: it gets its amount when the store keeps them.
    ASSERT_TRUE(db->execNative(QStringLiteral("insert into Lines (Dj, Sl, dzl) values (94.35, 3, 0.559)")).ok);
    keep();
    EXPECT_EQ(stored(1), money("158.2250"));

    // What a booking wrote is kept as written.
    const qm::sql::Result booked = db->execNative(
        QStringLiteral("insert into Lines (Dj, Sl, dzl, Line_je) values (?1, ?2, ?3, ?4)"),
        {money("94.35"), 3.0, 0.559, money("158.2250")});
    ASSERT_TRUE(booked.ok) << booked.error.toStdString();
    EXPECT_EQ(stored(booked.lastInsertId), money("158.2250"));

    // A corrected price, quantity or discount gives the row its amount again; nothing else does.
    const struct {
        const char* set;
        const char* expected;
    } changes[] = {
        {"Dj = 100", "167.7"}, {"Sl = 2", "111.8"}, {"dzl = 1", "200"}, {"Line_je = 5", "5"}, {"Dj = 100", "5"},
    };
    for (const auto& c : changes) {
        ASSERT_TRUE(
            db->execNative(QStringLiteral("update Lines set %1 where auto_id = 1").arg(QLatin1String(c.set))).ok);
        EXPECT_EQ(stored(1), money(c.expected)) << c.set;
    }

    // No price or quantity, no amount.
    ASSERT_TRUE(db->execNative(QStringLiteral("insert into Lines (Dj, Sl, dzl) values (NULL, 3, 1)")).ok);
    EXPECT_EQ(stored(3), std::nullopt);
}

}   // namespace
