#pragma once
// What the lending window and its two follow-up dialogs compute without widgets: the lists of
// goods still lent out and of goods returned, the lent lines and serial units a return or a
// lend-to-sale starts from, the pasted serial numbers matched against those units, and the
// lines made of the ticked ones. Typed text enters SQL only through qm::sql::quote.
#include "platform/dataset/Value.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qm {
class DataSet;
}

namespace qm::lending {

// The head a lending, a return of lent goods and a lend-to-sale send: the customer, date,
// warehouse, employee and remark, with the signed-in operator and branch.
QHash<QString, Value> lendingHead(const QString& customerId, const QString& customerName, const QDate& date,
                                  const QString& warehouse, const QString& employee, const QString& remark);

struct ListQuery {
    QDate from;
    QDate to;
    QString typeCodes;   // "'01','0101'" of the customer types chosen; empty: every customer
    QString text;        // customer code, name, telephone, short name or serial containing it
};

// 借货查询: kind 15 rows still out (sl and T_SL not 0), newest first, with abs(sl) as sl and
// dj × abs(sl) as zje. 还货查询: kind 16 rows without the amount.
QString lentGoodsSql(const ListQuery& q);
QString returnedGoodsSql(const ListQuery& q);

// Which lent lines a follow-up starts from.
enum class Scope { Line = 0, Document = 1, Customer = 2 };
// The still-lent lines of the scope: the row `autoId`, the lending `number` or the customer's.
// `sale` adds the goods' retail price.
QString lentLinesSql(Scope scope, qint64 autoId, const QString& number, const QString& customerId, bool sale);
// Every serial unit the customer still holds on loan, unticked (xz 0); `sale` adds dj = retail.
QString lentSerialsSql(const QString& customerId, bool sale);

// The lent lines found into the dialog's lending line packet: bh = Auto_ID, dzl 1, Kc_SP 0;
// for the sale dj = P_RetailPrice and zje = sl × dj.
void appendLentLines(DataSet& found, DataSet& lines, bool sale);

// The pasted text against the serial list: every line trimmed must be a unit of the list (a
// blank line is not); *badLine is the first that is not (0-based, -1 when all are), *badText
// that line as typed. All found: their units ticked (a serial pasted twice ticked once).
bool tickPastedSerials(const QString& pasted, DataSet& serials, int* badLine, QString* badText);

// Every ticked unit whose serial is not yet on a line becomes a line of quantity 1.
void appendTickedSerials(DataSet& serials, DataSet& lines, bool sale);

}   // namespace qm::lending
