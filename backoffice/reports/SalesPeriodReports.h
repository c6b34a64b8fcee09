#pragma once
// The daily and monthly sales reports' statements and rows, without widgets. One row a day
// (key "yyyy-mm-dd") or a calendar month ("yyyy-mm") of the period, newest first, zeros where
// nothing happened: the goods sold and returned (ledger kinds 4 and 5, signed as stored, so
// counter returns lower the figures as the ledger has them) and the takings of the sales and
// returns (PJ_CK Dj_zt 1 and 2) split by payment kind, both of one operator or of all.
#include "backoffice/reports/ReportQuery.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::reports::period {

enum class Span { Day, Month };

inline const QString kDatesOutOfOrder = QStringLiteral("开始日期不能大于截止日期！");

// 10 characters of Date_Time for a day, 7 for a month.
int keyLength(Span span);
QString periodKey(const QDate& date, Span span);
// Every day or month from the start's to the end's, the last first; none when the start lies
// after the end.
QStringList periodKeys(const QDate& from, const QDate& to, Span span);

// The summary's fields in the grid's order of the data set (rq, xssl, xsje, xslr, xscb, ysje …).
QList<FieldDef> summaryFields();
// The sales and the takings of the period in one statement: rows of src 1 (ledger) and src 2
// (takings), one a key; `operatorName` "" for every operator.
QString summarySql(const QDate& from, const QDate& to, Span span, const QString& operatorName);
// The rows of every key of the period, newest first, each filled from its groups.
void fold(const DataSet& groups, const QDate& from, const QDate& to, Span span, DataSet& summary);
// The sales lines of one row's day or month for every operator.
QString linesSql(const QString& key, Span span);

}   // namespace qm::reports::period
