/*
 * Helpers that read datasets, dates and lists of names from the server. Queries for a single
 * column share queryColumn; chains and settlements follow the same pattern with several columns,
 * and units loads a packet from a server method instead. In the lists functions that return an
 * optional, nullopt means that the call failed, while an empty list means that it ran and gave
 * nothing. Limits to the current chain come from the shared state behind pub().
 */
#include "core/lists/ListTools.h"

#include "core/net/U_Public.h"
#include "core/net/DataModule.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QRegularExpression>

namespace qm {

// Builds a quoted, comma-separated SQL list and skips the first item: {"x", "A", "B"} gives
// 'A','B'. With nothing after the first item it gives one fixed text, so the list is never empty.
QString Get_Selectck(const QStringList& items)
{
    if (items.size() <= 1) return QStringLiteral("'无'");
    QStringList quoted;
    for (qsizetype i = 1; i < items.size(); ++i) quoted << sql::quote(items[i]);
    return quoted.join(',');
}

int Get_Tree_MaxID(const QString& sql)
{
    DataSet ds;
    if (!Select_SQL(sql, ds) || !ds.active() || ds.isEmpty() || ds.fieldCount() == 0) return 0;
    ds.first();
    const Value v = ds.value(0);
    // An aggregate such as max() over an empty table returns one row holding null, which counts as
    // 0 here. A failed query gives 0 too, so the caller cannot tell them apart.
    return v.isNull() ? 0 : int(v.toInt());
}

bool FindCDSField(const DataSet& ds, const QString& fieldName)
{
    for (const FieldDef& d : ds.fieldDefs())
        if (d.name.compare(fieldName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Reads the current row. An unknown field gives 0 without the dataset being asked for it.
int GetCDSField_Integer(const DataSet& ds, const QString& fieldName)
{
    if (!FindCDSField(ds, fieldName)) return 0;
    return int(ds.value(fieldName).toInt());
}

// Gives target the fields of source and one row, the current row of source; what target held
// before is dropped. The definitions must be complete before createDataSet. Values are copied by
// position, which fits because the fields were added in the same order.
void CDS_Copy(const DataSet& source, DataSet& target)
{
    if (target.active()) target.close();
    target.clearFieldDefs();
    for (const FieldDef& d : source.fieldDefs()) target.addFieldDef(d.name, d.type, d.size);
    target.createDataSet();
    target.append();
    for (int i = 0; i < source.fieldCount(); ++i) target.field(i).setValue(source.value(i));
    target.post();
}

// Accepts year-month-day with an optional time, whose seconds may be left out: "2024-3-5 7:08" is
// 5 March 2024, 07:08:00. Text of another shape and impossible values such as 2024-02-30 throw
// ConvertError.
QDateTime ChangeDateTime(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = shape.match(text);
    const auto fail = [&] {
        return ConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text).toStdString());
    };
    if (!m.hasMatch()) throw fail();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime t(0, 0);
    // Without a time the day starts at midnight. Missing seconds are an empty capture, which toInt
    // turns into 0.
    if (m.capturedLength(4) > 0) t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid()) throw fail();
    return fmt::wallClock(d, t);
}

// Both ends belong to the range. For Wednesday 15 May 2024, monday is 13 May, so 3 gives 13 to 15
// May and 4 gives 6 to 12 May. An unknown number gives nullopt.
std::optional<DateRange> selectDatePreset(int zt, const QDate& today)
{
    const QDate monday = today.addDays(1 - today.dayOfWeek());   // Qt: Monday is 1
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (zt) {
    case 0:
        return DateRange{today, today};
    case 1:
        return DateRange{today.addDays(-1), today.addDays(-1)};
    case 2:
        return DateRange{today.addDays(-2), today.addDays(-2)};
    case 3:
        return DateRange{monday, today};
    case 4:
        return DateRange{monday.addDays(-7), monday.addDays(-1)};
    case 5:
        return DateRange{firstOfMonth, today};
    case 6:
        // The day before the first of this month is the end of the last one, whatever its length:
        // in March 2024 this gives 1 to 29 February, and in January it gives December of the year
        // before.
        return DateRange{firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case 7:
        return DateRange{QDate(2000, 1, 1), today};
    default:
        return std::nullopt;
    }
}

namespace lists {

// A result without the named field gives an empty list, not nullopt. The busy cursor object lives
// until the function returns, on each path.
std::optional<QStringList> queryColumn(const QString& sql, const QString& fieldName)
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(sql, ds)) return std::nullopt;
    QStringList out;
    if (!ds.active()) return out;
    const int fi = ds.fieldIndex(fieldName);
    if (fi < 0) return out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.value(fi).toString();
    return out;
}

std::optional<QStringList> couriers()
{
    auto names = queryColumn(QStringLiteral("select Kdxx_Mc from Kdxx where Chain_ID=") + sql::quote(pub().Chain_ID),
                             QStringLiteral("Kdxx_Mc"));
    // Added only to a successful result, so a failure stays nullopt. Entry 0 is therefore not a
    // row of the table.
    if (names) names->prepend(QStringLiteral("不用快递"));
    return names;
}

std::optional<QStringList> brands()
{
    return queryColumn(QStringLiteral("select P_Brand from P_Brand"), QStringLiteral("P_Brand"));
}

std::optional<QStringList> warrantyTexts()
{
    return queryColumn(QStringLiteral("select P_bxsm from P_bxsm"), QStringLiteral("P_bxsm"));
}

// names and ids grow together, one entry each per row, so the same index means the same chain in
// both.
std::optional<Chains> chains()
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select Chain_ID,Chain_Name from Chain where Chain_Stop=0"), ds))
        return std::nullopt;
    Chains out;
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        out.names << ds.value(QStringLiteral("Chain_Name")).toString();
        out.ids << ds.value(QStringLiteral("Chain_ID")).toString();
    }
    return out;
}

std::optional<Settlements> settlements()
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select Settlement,jhqk,xsqk from Settlement"), ds)) return std::nullopt;
    Settlements out;
    if (!ds.active()) return out;
    // The three lists are filled in step; index i is the same settlement in each.
    for (ds.first(); !ds.eof(); ds.next()) {
        out.names << ds.value(QStringLiteral("Settlement")).toString();
        out.purchaseOnCredit << ds.value(QStringLiteral("jhqk")).toBool();
        out.saleOnCredit << ds.value(QStringLiteral("xsqk")).toBool();
    }
    return out;
}

QStringList operators(const DataSet& CDS_Czy)
{
    // Read from a copy: the operator list's cursor marks the operator signed in.
    QStringList out;
    if (!CDS_Czy.active()) return out;
    DataSet copy;
    copy.setData(CDS_Czy.data());
    const int fi = copy.fieldIndex(QStringLiteral("U_Name"));
    if (fi < 0) return out;
    for (copy.first(); !copy.eof(); copy.next()) out << copy.value(fi).toString();
    return out;
}

// 0 and 1 choose the kind; another number compares zt with an empty text.
std::optional<QStringList> expenseIncomeKinds(int zt)
{
    const QString kind = zt == 0 ? QStringLiteral("费用") : zt == 1 ? QStringLiteral("收入") : QString();
    return queryColumn(QStringLiteral("select mc from Fy_Sr where zt=") + sql::quote(kind), QStringLiteral("mc"));
}

std::optional<QStringList> memberTypes()
{
    return queryColumn(QStringLiteral("select M_T_Name from Member_Type order by id"), QStringLiteral("M_T_Name"));
}

// Limited to the current chain only when Setup_ygxx is set and zt is 0; otherwise the staff of all
// chains are listed, without those marked as stopped.
std::optional<QStringList> staff(int zt)
{
    QString sql = QStringLiteral("select Personnel_Name from PersonnelBasic where Personnel_Stop=0");
    if (pub().Setup_ygxx && zt == 0) sql += QStringLiteral(" and Chain_Name=") + sql::quote(pub().Chain_Name);
    return queryColumn(sql, QStringLiteral("Personnel_Name"));
}

std::optional<QStringList> warehouses()
{
    return queryColumn(QStringLiteral("select W_Name from WareBasic"), QStringLiteral("W_Name"));
}

std::optional<QStringList> units()
{
    ui::BusyCursor busy;
    PublicState& s = pub();
    OleVariant packet;
    if (!callServerChecked([&] { return s._Server.pos()->Get_dwxx(s.Client_Database, s.Result_Str, packet, 0); }))
        return std::nullopt;
    DataSet ds;
    // A packet that cannot be loaded throws; the error is shown here and becomes nullopt, so
    // callers handle it like a failed call.
    try {
        packet.loadInto(ds);
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    QStringList out;
    const int fi = ds.fieldIndex(QStringLiteral("P_Unit"));
    if (fi < 0) return out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.value(fi).toString();
    return out;
}

}   // namespace lists

}   // namespace qm
