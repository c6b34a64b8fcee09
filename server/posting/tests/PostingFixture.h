#pragma once
// A demo account set in memory, migrated and seeded, with the operator admin; and a
// fingerprint of everything the engine writes, to show that a refusal changed nothing.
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

} // namespace qm::posting::test
