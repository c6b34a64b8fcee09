#pragma once
// What the member tests share: one value of a query, and codes no other test of the run takes.
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include <QAtomicInt>
#include <QString>
#include <gtest/gtest.h>

namespace qm::testing {

// The first value of the query's first row as text; "<none>" for no row or null.
inline QString scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    return d.isEmpty() || d.valueAt(0, 0).isNull() ? QStringLiteral("<none>") : d.valueAt(0, 0).toString();
}

inline QString unique(const char* prefix)
{
    static QAtomicInt counter;
    return QString::fromLatin1(prefix) + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace qm::testing
