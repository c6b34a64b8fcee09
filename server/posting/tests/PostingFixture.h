#pragma once
// A demo account set in memory, migrated and seeded, with the operator admin; and a
// fingerprint of everything the engine writes, to show that a refusal changed nothing.
#include "server/posting/Documents.h"
#include "server/posting/Posting.h"
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace qm::posting::test {

// Every table the engine writes, as text: equal before and after means nothing changed.
QString fingerprintOf(sql::Database& db);

// The documents the engine tests post: a line, and a head of 主仓库 by 张伟 paid in 现金,
// dated 2026-12-16, which a test changes where it needs to.
Currency money(double v);
DocumentLine line(const char* goods, double quantity, double price, const char* serial = "");
DocumentHead documentHead(DocumentKind kind, const char* partner, double due, double paid);

class PostingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Every table the engine writes, as text: equal before and after means nothing changed.
    QString fingerprint();
    void expectInvariants(const char* step);
    double scalar(const QString& sql);
    QString text(const QString& sql);

    std::unique_ptr<sql::Database> db;
    Operator admin;
};

}   // namespace qm::posting::test
