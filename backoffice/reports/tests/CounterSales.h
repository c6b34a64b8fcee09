#pragma once
// Counter sales for the report tests, booked through Save_HyXs as the counter saves them: on
// line as the operator signed in, or uploaded after an offline day under a counter operator.
#include "platform/types/Currency.h"
#include <QList>
#include <QString>

namespace qm::reports::test {

struct CounterLine {
    QString goods;
    double quantity;   // < 0: taken back
    double price;
    QString unit = QStringLiteral("个");   // the goods' second unit sells by it
    double factor = 1;
};

// What the customer paid, by kind; the rest of the amount is cash.
struct Paid {
    int card = 0;   // xyk
    int wx = 0;
    int zfb = 0;
    int scan = 0;    // qt1
    int other = 0;   // qt2
};

// A counter operator of its own (U_Qt 1) that uploads may name.
QString counterOperator(const char* name);
// The sale's number; "" (and a test failure) when it was refused.
// `when` "yyyy-mm-dd hh:mm:ss"; a cashier other than admin uploads as that counter operator.
QString sell(const QString& when, const QList<CounterLine>& lines, const Paid& paid = {},
             const QString& cashier = QStringLiteral("admin"), const QString& staff = QStringLiteral("张伟"));
// The same, booked or refused: Save_HyXs's result code, with the sale's number or the
// server's text in *reply.
int book(const QString& when, const QList<CounterLine>& lines, QString* reply, const Paid& paid = {},
         const QString& cashier = QStringLiteral("admin"), const QString& staff = QStringLiteral("张伟"));

}   // namespace qm::reports::test
