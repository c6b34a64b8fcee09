/*
 * Builds the SQL text and the in-memory packets behind the receivables and payables ledgers.
 * sideOf supplies the table and column names of one side, the builders splice them into shared
 * templates, and tests on s.side cover what names alone cannot express. Nothing here runs a
 * statement: the caller gets a string or a filled DataSet. The ledger pages go through pageSql.
 * For a payment, the rows of openDocumentsSql go into loadPaymentRows, tickRow changes them,
 * paymentTotals checks and sums them, and buildPaymentHead packs the head.
 */
#include "backoffice/documents/LedgerQueries.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QStringList>

namespace qm::ledgers {

namespace {

// The side tables hold Chinese captions as well as column names, so the bytes must be read as
// UTF-8, not Latin-1.
QString L(const char* s) { return QString::fromUtf8(s); }

// The outstanding amount of one document as an SQL expression: due 100, paid 30, YH_je 5 and
// yfk_je 10 leave 55. A return can make it negative. The outer parentheses matter, because callers
// put a minus sign or a comparison next to the result.
QString owed(const LedgerSide& s, const QString& table = {})
{
    // The dot travels with the prefix, so without a table the columns come out bare, which suits a
    // statement that reads a single table.
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    return QStringLiteral("(%1%2 - %1%3 - %1YH_je - %1yfk_je)").arg(t, L(s.due), L(s.paid));
}

// Cuts an expression off at zero: 55 stays 55 and -20 becomes 0. negative is its mirror and turns
// -20 into 20, so at most one of the two is non-zero for a document.
QString positive(const QString& o) { return QStringLiteral("(case when %1 > 0 then %1 else 0 end)").arg(o); }
QString negative(const QString& o) { return QStringLiteral("(case when %1 < 0 then -%1 else 0 end)").arg(o); }

// Compares the first ten characters of the column, so the time of day is ignored and both end
// dates are included. The clause begins with " and", so it has to follow a where that already
// holds a condition.
QString dateRange(const QString& column, const LedgerFilter& f)
{
    // The three values go into one arg call, which substitutes in a single pass; a percent sign
    // inside a value is not taken for a placeholder.
    return QStringLiteral(" and left(%1, 10) between %2 and %3")
        .arg(column, sql::quote(fmt::date(f.from)), sql::quote(fmt::date(f.to)));
}

QString nameIs(const QString& column, const LedgerFilter& f)
{
    // Whitespace alone counts as no filter. Any other name is compared as given, surrounding
    // spaces included.
    return f.name.trimmed().isEmpty() ? QString() : QStringLiteral(" and %1 = %2").arg(column, sql::quote(f.name));
}

QString employeeIs(const QString& column, const LedgerFilter& f)
{
    return f.employee.isEmpty() ? QString() : QStringLiteral(" and %1 = %2").arg(column, sql::quote(f.employee));
}

// The type codes come from the type tree, each quoted when the tree was read.
QString typeIn(const LedgerSide& s, const LedgerFilter& f)
{
    // The list is spliced in as it stands, so it must arrive already quoted. The clause names
    // CustomerBasic directly, so a statement using it for customers must have that table in its
    // from clause.
    return s.side == Side::Customer && !f.types.isEmpty()
        ? QStringLiteral(" and CustomerBasic.C_Type in (%1)").arg(f.types)
        : QString();
}

QString headJoin(const LedgerSide& s)
{
    // Ends in "where 1 = 1" so that each optional filter can be appended with its own " and",
    // whichever of them are present. It is an inner join: a document whose partner has no master
    // row does not appear.
    return QStringLiteral(" from %1 join %2 on %2.%3 = %1.%4 where 1 = 1")
        .arg(L(s.head), L(s.master), L(s.masterKey), L(s.partnerId));
}

// The figures every document list shows: what it owes and what was paid in advance.
QString documentColumns(const LedgerSide& s, const QString& table)
{
    // One expression feeds both figures. A document with a balance of -20 shows qk 0 and yf 20;
    // one with 55 shows qk 55 and yf 0.
    const QString o = owed(s, table);
    return QStringLiteral("%1.id, %1.Date_Time, %1.sm as Sm, %1.Personnel_Name, %1.%2, %1.%3, %1.YH_je, %1.yfk_je, "
                          "%4 as qk, %5 as yf, %1.HK_Date_Time, %1.%6, %1.bz as BZ")
        .arg(table, L(s.due), L(s.paid), positive(o), negative(o), L(s.entered));
}

// The documents are summed per partner in the order of the partner index that holds every
// figure, without a sort and without visiting the table: the page reads the whole ledger when
// every date is asked for. Of max(o, 0) and max(−o, 0) only the first is summed row by row;
// their difference is o, whose sum follows from the other sums. A partner named by documents
// is never deleted, so the partner table is read only for the type filter.
//
// Every date of every employee is read from the heads' sums by partner (a row a partner, kept
// by the heads' triggers, the same figures in the same types): summed again there, a partner's
// single row gives what its documents give.
QString statisticsSql(const LedgerSide& s, const LedgerFilter& f)
{
    const bool customer = s.side == Side::Customer;
    // The supplier side's 显示所有账务 drops the employee as well; the customer side keeps it.
    const bool byEmployee = (customer || !f.everything) && !f.employee.isEmpty();
    // Both branches give one row per partner id and name under the same aliases, so the outer
    // select does not depend on which source was read.
    QString inner;
    // The sums table is read here by partner only, with no date or employee condition, so it
    // serves just the unfiltered case.
    if (f.everything && !byEmployee) {
        inner = QStringLiteral("select %1.pid as pid, %1.pname as pname, sum(%1.due) as due, sum(%1.paid) as paid, "
                               "sum(%1.yh) as yh, sum(%1.yfk) as yfk, sum(%1.qk) as qk from %1 where 1 = 1")
                    .arg(L(s.sums))
            + nameIs(L(s.sums) + QStringLiteral(".pname"), f)
            + QStringLiteral(" group by %1.pid, %1.pname").arg(L(s.sums));
    } else {
        const QString h = L(s.head);
        // qk adds up the positive balances document by document. It cannot be derived from the
        // other sums, because there a return would already have been set off against a sale.
        inner = QStringLiteral("select %1.%2 as pid, %1.%3 as pname, sum(%1.%4) as due, sum(%1.%5) as paid, "
                               "sum(%1.YH_je) as yh, sum(%1.yfk_je) as yfk, sum(%6) as qk from %1 where 1 = 1")
                    .arg(h, L(s.partnerId), L(s.partnerName), L(s.due), L(s.paid), positive(owed(s, h)))
            + nameIs(h + QLatin1Char('.') + L(s.partnerName), f);
        // With everything set this branch is reached only because of an employee filter, and then
        // the dates are left out.
        if (!f.everything) inner += dateRange(h + QStringLiteral(".Date_Time"), f);
        if (byEmployee) inner += employeeIs(h + QStringLiteral(".Personnel_Name"), f);
        inner += QStringLiteral(" group by %1.%2, %1.%3").arg(h, L(s.partnerId), L(s.partnerName));
    }
    // t_yf is the advance part, worked out from the sums. Documents owing 100 and -30 give qk 100
    // and a net of 70, so t_yf is 100 - 70 = 30. je leaves yfk out of the subtraction. The inner
    // statement is passed in the same arg call as the names, so a percent sign in a filtered name
    // survives.
    QString sql = QStringLiteral(
                      "select t.pid as %1, t.pname as %2, t.due as %3, t.paid as %4, t.yh as YH, t.yfk as yfk, "
                      "t.qk as qk, t.qk - (t.due - t.paid - t.yh - t.yfk) as t_yf, t.due - t.paid - t.yh as je "
                      "from (%5) t")
                      .arg(L(s.partnerId), L(s.partnerName), customer ? QStringLiteral("YS") : QStringLiteral("YF"),
                           customer ? QStringLiteral("SS") : QStringLiteral("SF"), inner);
    // The inner select has no CustomerBasic to test, so typeIn does not fit here. The subquery
    // filters the finished partner rows without joining, and so cannot multiply them.
    if (customer && !f.types.isEmpty())
        sql += QStringLiteral(" where t.pid in (select C_ID from CustomerBasic where C_Type in (%1))").arg(f.types);
    return sql;
}

QString documentsSql(const LedgerSide& s, const LedgerFilter& f)
{
    const QString h = L(s.head);
    // headJoin brings the from and the where, so it must come after the whole column list and
    // before the filters.
    QString sql = QStringLiteral("select ") + documentColumns(s, h)
        + QStringLiteral(", %1.%2, %1.%3, %1.W_Name, %1.InvoiceNO, %1.Settlement, %1.Dj_zt")
              .arg(h, L(s.partnerId), L(s.partnerName))
        + headJoin(s) + nameIs(h + QLatin1Char('.') + L(s.partnerName), f)
        + employeeIs(h + QStringLiteral(".Personnel_Name"), f);
    // For customers debtOnly takes the place of the date range, so open debts of any date are
    // listed. For suppliers the flag has no effect and the dates apply.
    if (s.side == Side::Customer && f.debtOnly) sql += QStringLiteral(" and ") + owed(s, h) + QStringLiteral(" > 0");
    else sql += dateRange(h + QStringLiteral(".Date_Time"), f);
    return sql + typeIn(s, f) + QStringLiteral(" order by %1.Date_Time desc").arg(h);
}

QString paymentsSql(const LedgerSide& s, const LedgerFilter& f)
{
    const QString h = L(s.head);
    // The supplier statement reads PJ_RK alone, so its columns need no table prefix. The customer
    // statement joins CustomerBasic for the type filter, so it qualifies its columns and selects
    // PJ_CK.* to keep the master's columns out of the result.
    if (s.side == Side::Supplier)
        return QStringLiteral("select * from PJ_RK where 1 = 1") + dateRange(QStringLiteral("Date_Time"), f)
            + nameIs(QStringLiteral("Provide_Name"), f) + employeeIs(QStringLiteral("Personnel_Name"), f)
            + QStringLiteral(" order by Date_Time desc");
    return QStringLiteral("select PJ_CK.*") + headJoin(s) + dateRange(h + QStringLiteral(".Date_Time"), f)
        + nameIs(QStringLiteral("PJ_CK.C_Name"), f) + employeeIs(QStringLiteral("PJ_CK.Personnel_Name"), f)
        + typeIn(s, f) + QStringLiteral(" order by PJ_CK.Date_Time desc");
}

QString reconciliationSql(const LedgerSide& s, const LedgerFilter& f)
{
    const bool customer = s.side == Side::Customer;
    // The amount is the booked Line_je for customers and price times quantity for suppliers. The
    // second placeholder sits directly behind Zt and brings its own comma, so the customer side
    // can leave the brand column out.
    QString sql = QStringLiteral(
                      "select StockChange.id, StockChange.Date_Time, StockChange.DW_Name, StockChange.Ztsm, "
                      "StockChange.P_ID, PartBasic.P_Name, StockChange.T_P_Unit, StockChange.Dj as dj, "
                      "StockChange.dzl, StockChange.ch, StockChange.Sl as sl, %1 as zje, "
                      "StockChange.ys, StockChange.pz, StockChange.jrrq, StockChange.DW_ID, StockChange.Zt%2 "
                      "from StockChange join PartBasic on PartBasic.P_ID = StockChange.P_ID")
                      .arg(customer ? QStringLiteral("StockChange.Line_je")
                                    : QStringLiteral("StockChange.Dj * StockChange.Sl"),
                           customer ? QString() : QStringLiteral(", PartBasic.P_Brand"));
    // Joined for the type filter, and it has to be added before the where clause. Being an inner
    // join, it also drops lines whose DW_ID has no customer record.
    if (customer) sql += QStringLiteral(" join CustomerBasic on CustomerBasic.C_ID = StockChange.DW_ID");
    // The kinds are 4 and 5 for customers, 2 and 3 for suppliers. Chaining arg is harmless here
    // because plain digits cannot form a new placeholder.
    sql += QStringLiteral(" where StockChange.Zt in (%1, %2)").arg(s.sellKind).arg(s.returnKind)
        + dateRange(QStringLiteral("StockChange.Date_Time"), f) + nameIs(QStringLiteral("StockChange.DW_Name"), f)
        + employeeIs(QStringLiteral("StockChange.Personnel_Name"), f) + typeIn(s, f);
    return sql + QStringLiteral(" order by StockChange.Date_Time desc");
}

}   // namespace

// Both descriptions are function-local statics, built on first use and alive until the program
// ends, so callers may keep the reference.
const LedgerSide& sideOf(Side side)
{
    // The initialisers are positional and must follow the field order of LedgerSide. Most fields
    // are plain strings, so two swapped entries still compile and only show up as a wrong column
    // in a statement.
    static const LedgerSide customer{Side::Customer,
                                     "PJ_CK",
                                     "CustomerBasic",
                                     "C_ID",
                                     "C_id",
                                     "C_Name",
                                     "YS_je",
                                     "SS_je",
                                     "ck_jrrq",
                                     "KHFk",
                                     "Yh_je",
                                     "ss",
                                     "C_Linkman",
                                     "C_Tel",
                                     4,
                                     5,
                                     rights::AddReceipt,
                                     rights::RepairManagement,
                                     "F_SK_SKD",
                                     "客户",
                                     "收款",
                                     "CustomerDocSum"};
    static const LedgerSide supplier{Side::Supplier,
                                     "PJ_RK",
                                     "ProvideBasic",
                                     "Provide_id",
                                     "Provide_id",
                                     "Provide_Name",
                                     "YF_je",
                                     "SF_je",
                                     "rk_jrrq",
                                     "GhsFk",
                                     "YH_JE",
                                     "sf",
                                     "Provide_Linkman",
                                     "Provide_Tel",
                                     2,
                                     3,
                                     rights::AddPayment,
                                     rights::SupplierPriceProtection,
                                     "F_FK_FKD",
                                     "供货商",
                                     "付款",
                                     "SupplierDocSum"};
    return side == Side::Customer ? customer : supplier;
}

QString pageSql(const LedgerSide& s, Page page, const LedgerFilter& f)
{
    // Without a default label the compiler can warn when a new Page has no case. A value outside
    // the enum falls through to the empty string below.
    switch (page) {
    case Page::Statistics:
        return statisticsSql(s, f);
    case Page::Documents:
        return documentsSql(s, f);
    case Page::Payments:
        return paymentsSql(s, f);
    case Page::Reconciliation:
        return reconciliationSql(s, f);
    }
    return {};
}

// Selects by partner id, not by name, and takes only the period from the filter: name, employee
// and types play no part. The id condition already follows the where, so the date clause can be
// appended directly.
QString partnerDetailSql(const LedgerSide& s, const QString& partnerId, const LedgerFilter& f)
{
    const QString h = L(s.head);
    return QStringLiteral("select ") + documentColumns(s, h)
        + QStringLiteral(" from %1 where %1.%2 = %3").arg(h, L(s.partnerId), sql::quote(partnerId))
        + (f.everything ? QString() : dateRange(h + QStringLiteral(".Date_Time"), f))
        + QStringLiteral(" order by %1.Date_Time desc").arg(h);
}

QString documentLinesSql(const LedgerSide& s, const QString& number)
{
    // An exchange keeps the sign of what came back; other documents list their quantities
    // as they were sold or bought. The purchase side shows no discount factor; the customer
    // side the amounts the lines were booked with.
    const bool signedLines = s.side == Side::Customer && number.startsWith(QLatin1String("HH"));
    // For an HH document of the customer side a line with Sl -2 and Line_je -50 keeps both signs;
    // under any other number it reads 2 and 50. A supplier line at price 25 with Sl -2 gives 25 *
    // abs(-2) = 50.
    const QString quantity = signedLines ? QStringLiteral("StockChange.Sl") : QStringLiteral("abs(StockChange.Sl)");
    const QString amount = s.side != Side::Customer ? QStringLiteral("StockChange.Dj * ") + quantity
        : signedLines                               ? QStringLiteral("StockChange.Line_je")
                                                    : QStringLiteral("abs(StockChange.Line_je)");
    // quantity and amount are SQL expressions and go in unquoted; the document number is the one
    // value, and it is quoted. Ordering by auto_id gives the lines a fixed order.
    return QStringLiteral(
               "select StockChange.id, StockChange.Date_Time, StockChange.W_Name, StockChange.P_ID, PartBasic.P_Name, "
               "StockChange.T_P_Unit, PartBasic.P_Unit, StockChange.Dj as dj, StockChange.dzl, %1 as sl, "
               "%2 as zje, StockChange.ch, StockChange.ys, StockChange.pz "
               "from StockChange join PartBasic on PartBasic.P_ID = StockChange.P_ID where StockChange.id = %3 "
               "order by StockChange.auto_id")
        .arg(quantity, amount, sql::quote(number));
}

QString historySql(const LedgerSide& s, const QString& number)
{
    // The discount column is renamed to the spelling each side's grid binds to, Yh_je or YH_JE.
    return QStringLiteral(
               "select Fk_ID, Date_Time, Fk_je, YH_je as %1, Settlement, zt from %2 where FkTo_ID = %3 order by id")
        .arg(L(s.linkDiscount), L(s.links), sql::quote(number));
}

QString periodLine(const QString& name, const LedgerFilter& f)
{
    // The parentheses around the choice are needed: + binds tighter than ?:, so without them the
    // name would become part of the condition.
    return name
        + (f.everything ? QStringLiteral("  查询时间：所有时间")
                        : QStringLiteral("  查询时间：") + fmt::date(f.from) + QStringLiteral("至") + fmt::date(f.to));
}

QString partnerSql(const LedgerSide& s, const QString& partnerId)
{
    // The name column is taken from partnerId's companion partnerName, so master table and
    // document table must call it the same.
    return QStringLiteral("select %1, %2, %3, %4 from %5 where %1 = %6")
        .arg(L(s.masterKey), L(s.partnerName), L(s.linkman), L(s.tel), L(s.master), sql::quote(partnerId));
}

QString partnerTotalsSql(const LedgerSide& s, const QString& partnerId)
{
    // A sum over no rows is null, and isnull turns it into 0. With no group by the statement
    // returns exactly one row, even for a partner without documents.
    return QStringLiteral("select isnull(sum(%1), 0) as due, isnull(sum(%2), 0) as paid, isnull(sum(YH_je), 0) as yh, "
                          "isnull(sum(yfk_je), 0) as yfk from %3 where %4 = %5")
        .arg(L(s.due), L(s.paid), L(s.head), L(s.partnerId), sql::quote(partnerId));
}

QString openDocumentsSql(const LedgerSide& s, const QString& partnerId)
{
    // Here qk keeps its sign, unlike the qk of documentColumns, which stops at zero. The test is
    // <> 0, so a return owing -50 is listed too and can be settled. Rows with Dj_zt 3 count only
    // as opening balances. The oldest documents come first, with auto_id deciding between equal
    // times.
    return QStringLiteral("select Dj_zt, id, Date_Time, %1, %2, YH_je, yfk_je, %3 as qk, Settlement, bz from %4 "
                          "where %5 = %6 and %3 <> 0 and (Dj_zt in (1, 2) or (Dj_zt = 3 and sm = '期初建账')) "
                          "order by Date_Time, auto_id")
        .arg(L(s.due), L(s.paid), owed(s), L(s.head), L(s.partnerId), sql::quote(partnerId));
}

void buildPaymentHead(const LedgerSide& s, DataSet& head, const PaymentHead& h)
{
    const bool customer = s.side == Side::Customer;
    // Closing and clearing first lets the same DataSet be filled again; otherwise the new
    // definitions would be added to the old ones.
    head.close();
    head.clearFieldDefs();
    head.addFieldDef(customer ? QStringLiteral("kh_id") : QStringLiteral("Ghs_id"), FieldType::String, 20);
    head.addFieldDef(customer ? QStringLiteral("kh_Name") : QStringLiteral("Ghs_Name"), FieldType::String, 100);
    head.addFieldDef(QStringLiteral("fkje"), FieldType::Currency);
    head.addFieldDef(QStringLiteral("yhje"), FieldType::Currency);
    head.addFieldDef(QStringLiteral("fkfs"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("ygmc"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("rq"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("bz"), FieldType::String, 100);
    head.addFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("Yfk"), FieldType::Boolean);
    head.createDataSet();
    head.append();
    // The values are written by position, so this list must keep the order of the ten field
    // definitions above. A new field has to be added at the same place in both.
    const QList<Value> values = {Value(h.partnerId),    Value(h.partnerName), Value(h.amount), Value(h.discount),
                                 Value(h.method),       Value(h.employee),    Value(h.date),   Value(h.remark),
                                 Value(h.operatorName), Value(h.prepayment)};
    for (int i = 0; i < values.size(); ++i) head.field(i).setValue(values[i]);
    head.post();
}

void createPaymentRows(const LedgerSide& s, DataSet& rows)
{
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    // These lists also decide what loadPaymentRows copies, since it takes over only columns found
    // here. Types without a length carry size 0.
    static const Def customer[] = {
        {"fk_zt", FieldType::Boolean, 0},      {"Dj_zt", FieldType::Integer, 0},   {"id", FieldType::String, 20},
        {"Date_Time", FieldType::String, 20},  {"YS_je", FieldType::Currency, 0},  {"SS_je", FieldType::Currency, 0},
        {"YH_je", FieldType::Currency, 0},     {"yfk_je", FieldType::Currency, 0}, {"qk", FieldType::Currency, 0},
        {"Settlement", FieldType::String, 50}, {"bz", FieldType::String, 500},     {"hkje", FieldType::Currency, 0},
        {"yhje", FieldType::Currency, 0}};
    static const Def supplier[] = {{"fk_zt", FieldType::Boolean, 0},    {"Dj_zt", FieldType::Integer, 0},
                                   {"id", FieldType::String, 20},       {"Date_Time", FieldType::String, 20},
                                   {"T_QK_je", FieldType::Currency, 0}, {"T_YH_je", FieldType::Currency, 0},
                                   {"T_SF_je", FieldType::Currency, 0}, {"YF_je", FieldType::Currency, 0},
                                   {"SF_je", FieldType::Currency, 0},   {"YH_je", FieldType::Currency, 0},
                                   {"yfk_je", FieldType::Currency, 0},  {"Settlement", FieldType::String, 50},
                                   {"bz", FieldType::String, 200},      {"qk", FieldType::Currency, 0},
                                   {"hkje", FieldType::Currency, 0},    {"yhje", FieldType::Currency, 0}};
    rows.close();
    rows.clearFieldDefs();
    if (s.side == Side::Customer)
        for (const Def& d : customer) rows.addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    else
        for (const Def& d : supplier) rows.addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    rows.createDataSet();
}

// Rebuilds rows from scratch, so earlier ticks and amounts are lost. It also moves the cursor of
// found to its end.
void loadPaymentRows(const LedgerSide& s, DataSet& found, DataSet& rows)
{
    createPaymentRows(s, rows);
    const bool supplier = s.side == Side::Supplier;
    for (found.first(); !found.eof(); found.next()) {
        rows.append();
        for (int i = 0; i < found.fieldCount(); ++i) {
            const QString name = found.fieldDefs()[i].name;
            // Columns are matched by name, so the order in the statement does not matter and a
            // column missing from the packet is skipped.
            if (rows.fieldIndex(name) >= 0) rows.setValue(name, found.field(i).value());
        }
        // The supplier packet carries balance, discount and paid amount a second time under T_
        // names. T_QK_je is the one owedField points to, so tickRow and paymentTotals depend on
        // this copy.
        if (supplier) {
            rows.setValue(QStringLiteral("T_QK_je"), found.fieldByName(QStringLiteral("qk")).value());
            rows.setValue(QStringLiteral("T_YH_je"), found.fieldByName(QStringLiteral("YH_je")).value());
            rows.setValue(QStringLiteral("T_SF_je"), found.fieldByName(QStringLiteral("SF_je")).value());
        }
        rows.setValue(QStringLiteral("fk_zt"), false);
        rows.setValue(QStringLiteral("hkje"), Currency());
        rows.setValue(QStringLiteral("yhje"), Currency());
        rows.post();
    }
    rows.first();
}

// The column named here must exist in the side's list in createPaymentRows and be filled by
// loadPaymentRows.
QString owedField(const LedgerSide& s)
{
    return s.side == Side::Customer ? QStringLiteral("qk") : QStringLiteral("T_QK_je");
}

namespace {

// What is repaid and let off on one document goes the way its debt goes and together stays
// within it: a sale owing 100 takes 0 to 100, a return owing -50 (money owed back) 0 to -50. A
// plain "owed < repaid + discount" would let a return pay back more than it owes, or a
// negative amount raise a sale's debt.
bool withinOwed(Currency owed, Currency repaid, Currency discount)
{
    const Currency zero;
    const Currency both = repaid + discount;
    // Owing 100, 80 repaid plus 20 let off passes and 90 plus 20 does not. 120 with -20 also adds
    // up to 100 but fails, because each part is tested for its sign.
    if (owed >= zero) return repaid >= zero && discount >= zero && both <= owed;
    // For a balance of -50 the comparisons turn round: -50 with 0 passes, -60 does not, as it lies
    // below -50.
    return repaid <= zero && discount <= zero && both >= owed;
}

}   // namespace

void tickRow(const LedgerSide& s, DataSet& rows, bool ticked)
{
    // Works on the current row, so a closed or empty set is left alone.
    if (!rows.active() || rows.isEmpty()) return;
    rows.edit();
    rows.setValue(QStringLiteral("fk_zt"), ticked);
    // The balance is taken with its sign, so a ticked return enters as a negative amount and
    // lowers the total. An amount typed earlier is overwritten.
    rows.setValue(QStringLiteral("hkje"), ticked ? rows.value(owedField(s)).toCurrency() : Currency());
    rows.setValue(QStringLiteral("yhje"), Currency());
    rows.post();
}

PaymentTotals paymentTotals(const LedgerSide& s, DataSet& rows, bool prepayment, Currency prepaid)
{
    PaymentTotals t;
    // A prepayment settles no document, so the rows are not looked at and may even be closed.
    if (prepayment) {
        t.amount = prepaid;
        return t;
    }
    if (!rows.active()) return t;
    const int at = rows.recNo();
    for (rows.first(); !rows.eof(); rows.next()) {
        // Unticked rows are skipped before the check, so amounts in them neither count nor raise
        // an error.
        if (!rows.value(QStringLiteral("fk_zt")).toBool()) continue;
        const Currency repaid = rows.value(QStringLiteral("hkje")).toCurrency();
        const Currency discount = rows.value(QStringLiteral("yhje")).toCurrency();
        // Stops at the first offending row, and the totals then cover only the rows before it. The
        // caller must look at tooMuch before using them. Without an error, ticked rows of 100 and
        // -30 give amount 70 and count 2.
        if (!withinOwed(rows.value(owedField(s)).toCurrency(), repaid, discount)) {
            t.tooMuch = rows.value(QStringLiteral("id")).toString();
            break;
        }
        ++t.count;
        t.amount += repaid;
        t.discount += discount;
    }
    // The loop moved the cursor, so the row the user was on is restored, also after an early stop.
    if (at > 0) rows.setRecNo(at);
    return t;
}

QString tooMuchText(const QString& number)
{
    return QStringLiteral("单据号[") + number + QStringLiteral("]的还款金额大于欠款金额，请重新输入！");
}

QString confirmationText(const LedgerSide& s, Currency amount, Currency discount, const QString& method,
                         const QString& employee)
{
    const QString money = L(s.money);
    // The word for receipt or payment comes from the side and appears twice, in the question and
    // before the amount. The closing 元 after the discount is added for suppliers only.
    return QStringLiteral("请确认保存本次") + money + QStringLiteral("，保存后单据将不能修改？\r") + money
        + QStringLiteral("金额：") + fmt::general(amount.toDouble()) + QStringLiteral("元    优惠金额：")
        + fmt::general(discount.toDouble()) + (s.side == Side::Supplier ? QStringLiteral("元") : QString())
        + QStringLiteral("\r付款方式：") + method + QStringLiteral("    经办人：") + employee;
}

QString balanceCaption(const LedgerSide& s, Currency q)
{
    // A balance of exactly zero gets the caption for owing, since only values below zero count as
    // paid in advance.
    if (s.side == Side::Customer) return q < Currency() ? QStringLiteral("客户预付：") : QStringLiteral("客户欠款：");
    return q < Currency() ? QStringLiteral("我方预付：") : QStringLiteral("我方欠款：");
}

}   // namespace qm::ledgers
