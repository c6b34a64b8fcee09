#pragma once
// The queries of the receipt reprint: the operator's sales heads of a period and one sale's
// lines. Values enter as quoted literals; the number filter is found anywhere in the number.
#include <QDateTime>
#include <QString>

namespace qm::pos {

// salesperson empty: every salesperson; number empty: every number. The second points column
// is named jf_1, so that both sides deliver the same names.
QString reprintSalesSql(const QString& operatorName, const QDateTime& from, const QDateTime& to,
                        const QString& salesperson, const QString& number);
QString reprintLinesSql(const QString& number);

}   // namespace qm::pos
