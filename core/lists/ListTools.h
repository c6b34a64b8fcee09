#pragma once
// Shared helpers of every list form that need no window: the queries behind the combo-box
// fillers, small data-set tools, the date of a text and the preset query periods.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace qm {

class DataSet;

// A text that is not a date and time of the system's formats.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The items of a warehouse combo as an SQL in-list, the first item (the "all" entry) left
// out: "'A','B'"; "'无'" when there is nothing after it. Quotes inside names are doubled.
QString Get_Selectck(const QStringList& items);

// The first field of the first row of a query as an integer; 0 when the query fails or
// gives null (or no row).
int Get_Tree_MaxID(const QString& sql);

bool FindCDSField(const DataSet& ds, const QString& fieldName);
// The current record's value of the field as an integer; 0 when there is no such field.
int GetCDSField_Integer(const DataSet& ds, const QString& fieldName);
// The target gets the source's field definitions and one record: the source's current one.
void CDS_Copy(const DataSet& source, DataSet& target);

// "yyyy-mm-dd" or "yyyy-mm-dd hh:nn[:ss]" (one-digit month, day and hour allowed), whatever
// the machine's settings. Throws ConvertError on any other text or an impossible date.
QDateTime ChangeDateTime(const QString& text);

struct DateRange {
    QDate from;
    QDate to;
    friend bool operator==(const DateRange&, const DateRange&) = default;
};
// The query periods of the date pickers' preset menu: 0 today, 1 yesterday, 2 the day before
// yesterday, 3 this week (from Monday) to today, 4 last week Monday to Sunday, 5 this month
// to today, 6 last month, 7 from 2000-01-01 to today. Other zt: none.
std::optional<DateRange> selectDatePreset(int zt, const QDate& today);

// ---- the queries behind the combo fillers. Each runs through the SQL gateway (which has
// shown any failure) and gives the items in the server's order; nullopt when it failed.
namespace lists {

// The values of one field of every row of a query.
std::optional<QStringList> queryColumn(const QString& sql, const QString& fieldName);

// "不用快递" first, then the couriers of the operator's branch.
std::optional<QStringList> couriers();
std::optional<QStringList> brands();
std::optional<QStringList> warrantyTexts();

struct Chains {
    QStringList names;
    QStringList ids;   // same index as names
};
std::optional<Chains> chains();   // branches in use

struct Settlements {
    QStringList names;
    QList<bool> purchaseOnCredit;   // jhqk
    QList<bool> saleOnCredit;       // xsqk
};
std::optional<Settlements> settlements();

QStringList operators(const DataSet& CDS_Czy);           // every U_Name, from the first row
std::optional<QStringList> expenseIncomeKinds(int zt);   // zt 0 expenses, 1 income
std::optional<QStringList> memberTypes();
// zt 0 honours the "staff of the operator's branch only" parameter; other zt list everyone.
std::optional<QStringList> staff(int zt);
std::optional<QStringList> warehouses();
std::optional<QStringList> units();   // through the server method Get_dwxx

}   // namespace lists

}   // namespace qm
