/*
 * Derives SQL and account movements from one table that ties each payment kind to a PJ_CK column
 * and a default account name. An account's kind is worked out inside SQL, so the preset, the
 * column update and the account list all resolve it by the same expression. settleSalePayments
 * builds on the rest: it fills the FK_* columns of heads whose id does not start with LS, then
 * reads the LS heads and passes their parts through salePartMovements. What the named account
 * takes stays in the head's ss, and the other parts become PJ_CK_Fk rows.
 */
#include "server/schema/PaymentKinds.h"
#include "server/schema/AccountMovements.h"

#include <QStringList>
#include <array>

namespace qm::schema {

namespace {

using sql::Database;
using sql::Result;

struct PaymentKindInfo {
    PaymentKind kind;
    const char* column;   // the PJ_CK column of the part paid in this kind
    const char* name;     // the account name that is of this kind from the start
};

// Every kind, in the order of the counter's payment text. Scan-pay and other 1 share FK_Qt1.
constexpr PaymentKindInfo kKinds[] = {
    {PaymentKind::Cash, "FK_Xj", "现金"},        {PaymentKind::StoredValue, "FK_Czk", "储值卡"},
    {PaymentKind::BankCard, "FK_Xyk", "银行卡"}, {PaymentKind::Voucher, "FK_Djq", "代金券"},
    {PaymentKind::Points, "fk_jf", "积分"},      {PaymentKind::Alipay, "FK_Zfb", "支付宝"},
    {PaymentKind::WeChat, "FK_Wx", "微信"},      {PaymentKind::ScanPay, "FK_Qt1", "扫呗"},
    {PaymentKind::Other1, "FK_Qt1", "其它1"},    {PaymentKind::Other2, "FK_Qt2", "其它2"},
};

QString L(const char* s) { return QString::fromUtf8(s); }

// Returns false in every case, so a caller can store the text and leave in one return statement; a
// null `error` is allowed.
bool failWith(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

const PaymentKindInfo& infoOf(PaymentKind k)
{
    for (const PaymentKindInfo& i : kKinds)
        if (i.kind == k) return i;
    // Reached only by a value outside the enum, which accounts() can produce by casting a stored
    // Fk_Lx; it is then handled as cash.
    return kKinds[0];
}

// Two kinds are paid into the same head column (scan-pay and other 1).
bool sameColumn(PaymentKind a, PaymentKind b)
{
    return QLatin1String(infoOf(a).column) == QLatin1String(infoOf(b).column);
}

bool movesAccount(PaymentKind k) { return k != PaymentKind::StoredValue && k != PaymentKind::Points; }

struct Account {
    QString name;
    PaymentKind kind;
};

// The kind of the account row `row` ("s."): its own, else the one its name means.
QString kindOf(const QString& row)
{
    QStringList cases;
    // The names enter the SQL unescaped, so a name in kKinds must not contain a single quote.
    for (const PaymentKindInfo& k : kKinds)
        cases << QStringLiteral("when '%1' then %2").arg(L(k.name)).arg(int(k.kind));
    return QStringLiteral("ifnull(%1Fk_Lx, case %1Settlement %2 else %3 end)")
        .arg(row, cases.join(QLatin1Char(' ')))
        .arg(int(kDefaultPaymentKind));
}

bool accounts(Database& db, std::vector<Account>* out, QString* error)
{
    // The id order decides which account counts as the first of its kind in salePartMovements.
    const Result r = db.queryNative(
        QStringLiteral("select s.Settlement, %1 from Settlement s order by s.id").arg(kindOf(QStringLiteral("s."))));
    if (!r.ok) return failWith(error, r.error);
    for (const auto& row : r.packet.rows) out->push_back({row[0].toString(), PaymentKind(row[1].toInt())});
    return true;
}

// The counter head's parts as stored, in the order of the select list below.
constexpr std::array<PaymentKind, 9> kCounterColumns{
    PaymentKind::Cash,   PaymentKind::StoredValue, PaymentKind::BankCard, PaymentKind::Voucher, PaymentKind::Points,
    PaymentKind::Alipay, PaymentKind::WeChat,      PaymentKind::ScanPay,  PaymentKind::Other2};

}   // namespace

bool presetAccountKinds(Database& db, QString* error)
{
    // The update has no table alias, hence the empty prefix. Rows that already have a kind are not
    // touched, so running it again changes nothing.
    const Result r = db.execNative(
        QStringLiteral("update Settlement set Fk_Lx = %1 where Fk_Lx is null").arg(kindOf(QString())));
    return r.ok || failWith(error, r.error);
}

QString paymentColumnsSql(const QString& where)
{
    // The kinds sharing a column are summed into it once.
    QStringList sets;
    QStringList done;
    for (const PaymentKindInfo& k : kKinds) {
        const QString column = L(k.column);
        if (done.contains(column)) continue;
        done << column;
        QStringList kinds;
        for (const PaymentKindInfo& same : kKinds)
            if (L(same.column) == column) kinds << QString::number(int(same.kind));
        // For an account of kind 9 and ss = 100, FK_Qt1 tests for (8, 9) and gets 100 while the
        // other columns get 0. Without a matching account the subquery is null, the test is not
        // true, and every column gets 0.
        sets << QStringLiteral(
                    "%1 = case when (select %2 from Settlement s where s.Settlement = PJ_CK.Settlement) in (%3) "
                    "then ifnull(ss, 0) else 0 end")
                    .arg(column, kindOf(QStringLiteral("s.")), kinds.join(QStringLiteral(", ")));
    }
    return QStringLiteral("update PJ_CK set %1 where %2").arg(sets.join(QStringLiteral(", ")), where);
}

bool salePartMovements(Database& db, const QString& named, const std::vector<PaymentPart>& parts, qm::Currency* onNamed,
                       std::vector<PartMovement>* others, QString* error)
{
    *onNamed = qm::Currency();
    // Both outputs are reset first, so a caller may reuse them without carrying over the parts of
    // an earlier sale.
    others->clear();
    std::vector<Account> all;
    if (!accounts(db, &all, error)) return false;
    // The named account as the collation compares it (letter case and trailing blanks aside).
    const Result r = db.queryNative(QStringLiteral("select Settlement from Settlement where Settlement = ?1"), {named});
    if (!r.ok) return failWith(error, r.error);
    const QString namedAccount = r.packet.rows.empty() ? QString() : r.packet.rows[0][0].toString();
    // Points into `all`, as `to` does below, so the vector must not change from here on; the two
    // are later compared by address.
    const Account* namedRow = nullptr;
    for (const Account& a : all)
        if (!namedAccount.isEmpty() && a.name == namedAccount) namedRow = &a;
    for (const PaymentPart& p : parts) {
        if (p.amount == qm::Currency() || !movesAccount(p.kind)) continue;
        const Account* to = nullptr;
        // With a bank-card account named and parts of cash 30 and bank card 70, the 70 stays on
        // the named account and the 30 goes to the first cash account.
        if (namedRow && sameColumn(namedRow->kind, p.kind)) to = namedRow;
        for (const Account& a : all)
            if (!to && sameColumn(a.kind, p.kind)) to = &a;
        if (!to) to = namedRow;
        if (!to) continue;
        if (to == namedRow) *onNamed += p.amount;
        else others->push_back({to->name, p.kind, p.amount});
    }
    return true;
}

bool settleSalePayments(Database& db, QString* error)
{
    // Back-office heads (and the desk's): the money through their account, in its kind.
    Result r = db.execNative(paymentColumnsSql(QStringLiteral(
        "ifnull(ss, 0) <> 0 and ifnull(FK_Xj, 0) = 0 and ifnull(FK_Xyk, 0) = 0 and ifnull(FK_Czk, 0) = 0 and "
        "ifnull(FK_Djq, 0) = 0 and ifnull(fk_jf, 0) = 0 and ifnull(FK_Qt1, 0) = 0 and ifnull(FK_Qt2, 0) = 0 and "
        "ifnull(FK_Wx, 0) = 0 and ifnull(FK_Zfb, 0) = 0 and substr(id, 1, 2) <> 'LS'")));
    if (!r.ok) return failWith(error, r.error);

    // Counter sales: each part on the account of its kind.
    QStringList columns;
    for (PaymentKind k : kCounterColumns) columns << QStringLiteral("ifnull(%1, 0)").arg(L(infoOf(k).column));
    // Sales that already have PJ_CK_Fk rows are left out, so a second run does not split them
    // again.
    r = db.queryNative(
        QStringLiteral("select rowid, id, ifnull(Settlement, ''), ifnull(Date_Time, ''), ifnull(ck_jrrq, ''), "
                       "Personnel_Name, U_Name, Chain_ID, sm, bz, %1 from PJ_CK where substr(id, 1, 2) = 'LS' "
                       "and ifnull(ss, 0) <> 0 and not exists (select 1 from PJ_CK_Fk f where f.id = PJ_CK.id)")
            .arg(columns.join(QStringLiteral(", "))));
    if (!r.ok) return failWith(error, r.error);
    for (const auto& row : r.packet.rows) {
        std::vector<PaymentPart> parts;
        // Ten fixed columns precede the parts in the select list, so part i is at 10 + i; adding a
        // fixed column means moving this offset.
        for (std::size_t i = 0; i < kCounterColumns.size(); ++i)
            parts.push_back({kCounterColumns[i], row[10 + i].toCurrency()});
        qm::Currency onNamed;
        std::vector<PartMovement> others;
        if (!salePartMovements(db, row[2].toString(), parts, &onNamed, &others, error)) return false;
        // With no part on another account, the head keeps its ss exactly as stored.
        if (others.empty()) continue;
        // ss drops to the named account's share, since the rest is booked by the rows inserted
        // below; leaving it whole would count that money twice.
        Result w = db.execNative(QStringLiteral("update PJ_CK set ss = ?1 where rowid = ?2"), {onNamed, row[0]});
        if (!w.ok) return failWith(error, w.error);
        for (const PartMovement& m : others) {
            w = db.execNative(
                QStringLiteral("insert into PJ_CK_Fk (id, Settlement, je, Fk_Lx, Date_Time, ck_jrrq, "
                               "Personnel_Name, U_Name, Chain_ID, sm, bz) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                               "?8, ?9, ?10, ?11)"),
                {row[1], m.account, m.amount, qint64(m.kind), row[3], row[4], row[5], row[6], row[7], row[8], row[9]});
            if (!w.ok) return failWith(error, w.error);
        }
    }
    return true;
}

}   // namespace qm::schema
