/*
 * Turns flat parent-child rows into nested nodes and writes single category rows to the server.
 * build reads the rows once and indexes them by parent code; buildUnder then walks that index
 * depth first, so the tree needs no query of its own. The writing functions check the table name
 * against a fixed list first, because it goes into the SQL unquoted, while texts pass through
 * sql::quote. addRow works in rounds: read the identity counter, try a guarded insert and, when it
 * is refused, ask the table why.
 */
#include "core/lists/CategoryTree.h"

#include "core/lists/ListTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QHash>
#include <QSet>

namespace qm::category {

namespace {

// Bounds the rounds in addRow when other stations keep taking the codes; after the last one the
// user is asked to try again.
constexpr int kAddAttempts = 20;

// One source row as plain values, so that buildUnder can reach it by position without moving a
// dataset cursor.
struct Row {
    int id;
    QString father;
    QString child;
    QString name;
    Currency jf;
};

// Appends the children of code to out in row order, each moved in after its own subtree is
// finished. onPath holds the codes from the start down to this one. With B stored under A and A
// under B, a start at A gives B, then A below it as a leaf, because A is already on the path.
void buildUnder(const QString& code, const QHash<QString, QList<int>>& byParent, const std::vector<Row>& rows,
                bool withRate, QSet<QString>& onPath, std::vector<Node>& out)
{
    const auto it = byParent.constFind(code);
    if (it == byParent.constEnd()) return;
    onPath.insert(code);
    for (int r : *it) {
        const Row& row = rows[size_t(r)];
        Node n;
        n.data.Auto_ID = row.id;
        n.data.Num = row.child;
        if (withRate) {
            n.data.Caption = row.name + ';' + row.jf.toFixed(2);
            n.data.jf = row.jf;
            n.data.splx = row.name;
        } else {
            n.data.Caption = row.name;
        }
        if (!onPath.contains(row.child)) buildUnder(row.child, byParent, rows, withRate, onPath, n.children);
        out.push_back(std::move(n));
    }
    // Only the current path is tracked, not every code seen: a code that stands in two separate
    // branches is expanded in both.
    onPath.remove(code);
}

// The first field of the first row, or nullopt when the query failed.
std::optional<qint64> scalar(const QString& sql)
{
    DataSet ds;
    if (!Select_SQL(sql, ds)) return std::nullopt;
    // A query that ran but found no row gives 0, which keeps it apart from a failed one.
    if (!ds.active() || ds.isEmpty() || ds.fieldCount() == 0) return 0;
    ds.first();
    return ds.value(0).toInt();
}

}   // namespace

bool isCategoryTable(const QString& table)
{
    for (const char* t : {"Part_Class", "Customer_Type", "Provide_Type"})
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The width is a minimum: 123 gives "00000123", while a number above 99999999 keeps all its digits
// and gets longer.
QString codeOf(qint64 number) { return QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0')); }

// An inactive source, or one without Father_Num or Child_Num, gives an empty tree. The columns id,
// NoteName and jf may be missing; their values then stay at 0, an empty name and the default rate.
std::vector<Node> build(const DataSet& source, const QString& parentCode, bool withRate)
{
    std::vector<Node> out;
    if (!source.active()) return out;
    // One private copy in natural order: the source's cursor, index and filter stay as they are.
    DataSet copy;
    copy.setData(source.data());
    const int fId = copy.fieldIndex(QStringLiteral("id"));
    const int fFather = copy.fieldIndex(QStringLiteral("Father_Num"));
    const int fChild = copy.fieldIndex(QStringLiteral("Child_Num"));
    const int fName = copy.fieldIndex(QStringLiteral("NoteName"));
    const int fJf = copy.fieldIndex(QStringLiteral("jf"));
    if (fFather < 0 || fChild < 0) return out;
    std::vector<Row> rows;
    QHash<QString, QList<int>> byParent;
    for (copy.first(); !copy.eof(); copy.next()) {
        Row r{fId >= 0 ? int(copy.value(fId).toInt()) : 0, copy.value(fFather).toString(),
              copy.value(fChild).toString().trimmed(), fName >= 0 ? copy.value(fName).toString().trimmed() : QString(),
              fJf >= 0 ? Currency::fromDouble(copy.value(fJf).toDouble()) : Currency()};
        // Taken before the push, so the size is the position this row is about to get. Positions
        // stay valid while the vector grows, which pointers to its elements would not.
        byParent[r.father] << int(rows.size());
        rows.push_back(std::move(r));
    }
    QSet<QString> onPath;
    buildUnder(parentCode, byParent, rows, withRate, onPath, out);
    return out;
}

std::optional<Added> addRow(const QString& table, const QString& parentCode)
{
    if (!isCategoryTable(table)) return std::nullopt;
    const std::optional<qint64> counter = scalar(QStringLiteral("select ident_current(%1)").arg(sql::quote(table)));
    if (!counter) return std::nullopt;
    qint64 next = *counter + 1;
    PublicState& s = pub();
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        const QString code = codeOf(next);
        // One statement, run by the server inside its transaction: the count sees every row
        // stored before it, and a taken code divides by zero, which refuses the insert.
        const QString insert = QStringLiteral("insert into %1(Father_Num,Child_Num,NoteName,Folder,FileType)"
                                              " select %2,%3,%4,0,0/(1-count(*)) from %1 where Child_Num=%3")
                                   .arg(table, sql::quote(parentCode), sql::quote(code), sql::quote(kNewCaption));
        const std::optional<int> result = callServer(
            [&] { return s._Server.pos()->Exe_SQL(s.Client_Database, s.Result_Str, insert); });
        if (!result) return std::nullopt;   // the local error has been shown
        // Copied before the next queries, since Result_Str is shared state that a later server
        // call can overwrite.
        const QString refusal = s.Result_Str;
        const QString whereCode = QStringLiteral(" from %1 where Child_Num=%2").arg(table, sql::quote(code));
        if (*result == 0) {
            const std::optional<qint64> id = scalar(QStringLiteral("select id") + whereCode);
            if (!id) return std::nullopt;
            return Added{int(*id), code};
        }
        // Tells the two kinds of refusal apart: if no row has the code, the insert failed for
        // another reason and a retry would not help, so the server's text is shown.
        const std::optional<qint64> taken = scalar(QStringLiteral("select count(*)") + whereCode);
        if (!taken) return std::nullopt;
        if (*taken == 0) {
            ui::showMessage(QStringLiteral("服务器返回提示！") + refusal);
            return std::nullopt;
        }
        // Someone else stored this code meanwhile: take the counter as it stands now.
        const std::optional<qint64> now = scalar(QStringLiteral("select ident_current(%1)").arg(sql::quote(table)));
        if (!now) return std::nullopt;
        // Moves on by at least one even if the counter stands still. After a lost 42, a counter
        // still at 41 gives max(43, 42) = 43, and a counter at 43 gives max(43, 44) = 44.
        next = std::max(next + 1, *now + 1);
    }
    ui::showMessage(QStringLiteral("服务器返回提示！") + QStringLiteral("新类型的编号已被占用，请重试。"));
    return std::nullopt;
}

// Changes the caption only. The code that child rows refer to stays, so the branch below keeps its
// place. The three texts are filled in by one arg call, so a "%3" typed in the name is not
// replaced.
bool renameRow(const QString& table, int id, const QString& name)
{
    if (!isCategoryTable(table)) return false;
    return Exec_SQL(
        QStringLiteral("update %1 set NoteName=%2 where id=%3").arg(table, sql::quote(name), QString::number(id)));
}

// Deletes this one row, not the branch below it: rows stored under its code remain in the table.
bool deleteRow(const QString& table, int id)
{
    if (!isCategoryTable(table)) return false;
    return Exec_SQL(QStringLiteral("Delete from %1 where ID=%2").arg(table, QString::number(id)));
}

}   // namespace qm::category
