#include "server/schema/ClientGuards.h"

namespace qm::schema {

namespace {

using enum GuardedColumns;

const ClientGuard kGuards[] = {
    // Stock and the ledger: the posting engine alone. The serial tools change a serial on its
    // rows, the serial stock form a unit's colour, configuration and price.
    {"Stock", false, false, AllBut, "", "the posting engine (stock, cost, sold quantity)"},
    {"StockChange", false, false, AllBut, "ch, ys, pz, dj", "the posting engine (ledger rows and lots)"},
    {"StockTrace", false, false, AllBut, "", "the posting engine (what each outbound row drew)"},
    {"CB_Change", false, false, AllBut, "", "changeAverageCost (Update_ChangeCB)"},
    // Documents and the money through them. The courier change of a sale is recognised and
    // applied by the server (changeCourierFee).
    {"PJ_CK", false, false, AllBut, "", "the posting engine and the account book"},
    {"PJ_RK", false, false, AllBut, "", "the posting engine and the account book"},
    {"PJ_CK_Fk", false, false, AllBut, "", "bookPosSale and the account book"},
    {"KHFk", false, false, AllBut, "", "receipts and prepayment deductions (postPayment)"},
    {"GhsFk", false, false, AllBut, "", "payments and prepayment deductions (postPayment)"},
    // Partners: their codes, balances and opening debts; the partner editors write the rest
    // through their methods.
    {"CustomerBasic", false, false, Named, "C_ID, C_Money, Customer_Qcje", "the customer methods and the engine"},
    {"ProvideBasic", false, false, Named, "Provide_id, Provide_Money, Provide_Qcje", "the supplier methods and the engine"},
    // Accounts: the account editor (Update_Settlement) and the account book; the settings
    // form deletes an account no movement names (the delete guards refuse the others).
    {"Settlement", false, true, AllBut, "", "Update_Settlement and the account book"},
    // Expense and income records, deposits, withdrawals and transfers: the money methods book
    // them; the cash windows delete a record, which the account triggers take out.
    {"Fy_Sr_jl", false, true, Named, "id, je, Settlement, zt, Money_Seq, dqje", "Update_Money_FyZc and the account book"},
    {"Xj_Yh_jl", false, true, Named, "id, t_id, mc, je, Money_Seq, dqje", "Update_Money_XjYh(_zz) and the account book"},
    // A repair order is the client's; its place among the movements and its balance-after are
    // the settlement triggers'.
    {"Wxjl", true, true, Named, "Money_Seq, dqje", "the settlement triggers"},
    // Numbering and the keys that make a save happen once.
    {"DocCounter", false, false, AllBut, "", "nextNumber and the account book"},
    {"DocSaveKey", false, false, AllBut, "", "the booking methods"},
    {"PosSaleKey", false, false, AllBut, "", "bookPosSale (Save_HyXs)"},
    // Members: the card number, balances and password change through the member methods,
    // which book and log what they move; the birthday greeting marks its own column.
    {"Member", false, false, Named, "M_ID, M_Money, M_Integral, M_Consume, M_Pass", "the member methods"},
    {"Member_Hk", false, false, AllBut, "", "Update_Hyhk"},
    {"M_Money", false, false, AllBut, "", "the member methods (top-ups) and the account book"},
    {"M_Integral", false, false, AllBut, "", "the member methods (manual points)"},
    // The points plan is one row its statements update without a condition.
    {"Member_JF", false, false, Named, "", "the account set's creation"},
    // A price protection is written by Update_GhsJb alone, with the money it booked.
    {"ghsjb", false, false, Named, "id, djid, rq, yfje, sfje, zfzt, u_name, ch, dj, dj1, Auto_ID", "postPriceProtection"},
    // The log is added to, never rewritten; the log window's clearing is the server's
    // (answerLogClearing, under its right).
    {"UseLog", true, false, AllBut, "", "every method that logs"},
    // Operators and their rights: the operator methods; the one password statement a client
    // sends is answered by the server (answerPasswordChange).
    {"Users", false, false, AllBut, "", "Update_User, Update_User_qx, Delete_User"},
};

QStringList namesOf(const ClientGuard& g)
{
    QStringList out;
    for (const QString& n : QString::fromLatin1(g.names).split(QLatin1Char(','), Qt::SkipEmptyParts)) out << n.trimmed();
    return out;
}

QStringList columnsOf(sql::Database& db, const QString& table)
{
    QStringList out;
    const sql::Result r = db.queryNative(QStringLiteral("select name from pragma_table_info(?1)"), {table});
    if (r.ok)
        for (const auto& row : r.packet.rows) out << row[0].toString();
    return out;
}

QStringList split(sql::Database& db, const ClientGuard& g, bool guarded)
{
    const QStringList named = namesOf(g);
    QStringList out;
    for (const QString& c : columnsOf(db, QString::fromLatin1(g.table))) {
        const bool isNamed = named.contains(c, Qt::CaseInsensitive);
        const bool owned = g.columns == Named ? isNamed : !isNamed;
        if (owned == guarded) out << c;
    }
    return out;
}

} // namespace

std::span<const ClientGuard> clientGuards() { return kGuards; }

const ClientGuard* clientGuardOf(const QString& table)
{
    for (const ClientGuard& g : kGuards)
        if (table.compare(QLatin1String(g.table), Qt::CaseInsensitive) == 0) return &g;
    return nullptr;
}

QStringList guardedColumns(sql::Database& db, const ClientGuard& guard) { return split(db, guard, true); }
QStringList writableColumns(sql::Database& db, const ClientGuard& guard) { return split(db, guard, false); }

bool guardClientSql(sql::Database& db, QString* error)
{
    for (const ClientGuard& g : kGuards) {
        if (!db.hasTable(QString::fromLatin1(g.table))) continue;
        sql::Database::TableGuard t;
        t.table = QString::fromLatin1(g.table);
        t.mayInsert = g.mayInsert;
        t.mayDelete = g.mayDelete;
        t.columns = namesOf(g);
        t.onlyNamedWritable = g.columns == GuardedColumns::AllBut;
        if (!db.guardTable(t, error)) return false;
    }
    return true;
}

} // namespace qm::schema
