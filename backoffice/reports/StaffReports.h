#pragma once
// The staff analysis's statements and its commission rule, without widgets: what each active
// staff member (or the chosen one) sold by the ledger lines, the lines, and the commission the
// member's mode gives: 0 none, 1 the lines' recorded commissions, 2 a percentage of the sales
// by bracket, 3 a percentage of the profit, 4 a fixed amount by bracket. Modes 2 to 4 read the
// document heads (after the document discount), so the commission tab and the ledger's
// summary can differ.
#include "backoffice/reports/ReportQuery.h"
#include <QList>
#include <optional>

namespace qm::reports::staff {

enum Tab { Summary = 0, Lines = 1, Commission = 2 };

// The staff condition: the chosen name, or with none every active staff member.
QString staffCondition(const QString& chosen, const QString& column = QStringLiteral("Personnel_Name"));

std::optional<QString> summarySql(const ReportFilter& f);
std::optional<QString> linesSql(const ReportFilter& f);

// The commission tab's four reads: the staff, their documents' totals, their lines'
// commissions, the brackets (in the order they were entered).
QString staffSql(const ReportFilter& f);
QString totalsSql(const ReportFilter& f);
QString lineCommissionsSql(const ReportFilter& f);
QString bracketsSql();

QList<FieldDef> commissionFields();
// One row a staff member, in the staff rows' order.
void foldCommission(const DataSet& staff, const DataSet& totals, const DataSet& lineCommissions,
                    const DataSet& brackets, DataSet& commission);

// The goods lines behind a mode-1 commission.
QString commissionLinesSql(const ReportFilter& f, const QString& name);

}   // namespace qm::reports::staff
