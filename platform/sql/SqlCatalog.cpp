#include "platform/sql/SqlCatalog.h"
#include <QSet>

#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>

namespace qm::sql {

const ColumnInfo* TableInfo::column(const QString& name) const { return columnLower(name.toLower()); }

// The name must already be in lower case, as the map's keys are; one in mixed case is simply not
// found.
const ColumnInfo* TableInfo::columnLower(const QString& lowerName) const
{
    auto it = index.find(lowerName);
    // The map holds positions, not pointers, so it stays right when a TableInfo is copied or
    // moved.
    return it == index.end() ? nullptr : &columns[std::size_t(it->second)];
}

bool TableInfo::hasReversedIndex(const QString& lowerName) const
{
    return std::find(reversedIndexed.begin(), reversedIndexed.end(), lowerName) != reversedIndexed.end();
}

bool TableInfo::hasSubstringIndex(const QString& lowerName) const
{
    return std::find(substringIndexed.begin(), substringIndexed.end(), lowerName) != substringIndexed.end();
}

namespace {
const QLatin1StringView kSubstringPrefix("qm_text_");
}   // namespace

QString substringIndexOf(const QString& table) { return kSubstringPrefix + table; }

// The tests run in order on the upper-case name without its parentheses, and the first match wins:
// MONEY_REAL becomes Money although it also contains REAL. A type that matches nothing stays
// Unknown.
ColumnInfo describeDeclaredType(const QString& decl)
{
    ColumnInfo c;
    c.decl = decl;
    const QString up = decl.toUpper();
    const int paren = up.indexOf('(');
    const QString base = (paren < 0 ? up : up.left(paren)).trimmed();
    // -1 marks an argument that is absent or not a number: DECIMAL(18,2) gives 18 and 2,
    // VARCHAR(50) gives 50 and -1, and VARCHAR(MAX) leaves both at -1, so its size becomes 0.
    int a = -1, b = -1;
    if (paren >= 0) {
        const QString inner = up.mid(paren + 1, up.indexOf(')', paren) - paren - 1);
        const QStringList parts = inner.split(',');
        bool ok = false;
        a = parts.value(0).trimmed().toInt(&ok);
        if (!ok) a = -1;
        if (parts.size() > 1) {
            b = parts.value(1).trimmed().toInt(&ok);
            if (!ok) b = -1;
        }
    }
    if (base.contains("MONEY")) {
        c.cls = ColumnClass::Money;
        c.scale = 4;
    } else if (base.contains("DECIMAL") || base.contains("NUMERIC")) {
        c.scale = b < 0 ? 0 : b;
        // Currency counts in ten-thousandths, so a finer scale would lose digits: DECIMAL(18,2) is
        // Money, DECIMAL(18,6) is Float. A bare DECIMAL has scale 0 and is Money.
        c.cls = c.scale <= 4 ? ColumnClass::Money : ColumnClass::Float;
    } else if (base == "BIT") {
        c.cls = ColumnClass::Bit;
    } else if (base.contains("CHAR") || base.contains("TEXT") || base.contains("CLOB")) {
        c.cls = ColumnClass::Text;
        c.size = a > 0 ? a : 0;
    } else if (base.contains("INT")) {
        c.cls = ColumnClass::Integer;
    } else if (base.contains("FLOA") || base.contains("REAL") || base.contains("DOUB")) {
        c.cls = ColumnClass::Float;
    } else if (base.contains("DATE") || base.contains("TIME")) {
        c.cls = ColumnClass::DateTime;
    } else if (base.contains("BLOB") || base.contains("IMAGE") || base.contains("BINARY")) {
        c.cls = ColumnClass::Blob;
    }
    return c;
}

QString sqlServerTypeName(const ColumnInfo& c)
{
    const QString up = c.decl.toUpper();
    switch (c.cls) {
    case ColumnClass::Money:
        if (up.startsWith("SMALLMONEY")) return "smallmoney";
        if (up.startsWith("MONEY")) return "money";
        // ColumnInfo keeps no precision, so it is cut from the declared text: NUMERIC(10,2) gives
        // numeric(10,2), and a bare DECIMAL gives decimal(18,0).
        return QString("%1(%2,%3)")
            .arg(up.startsWith("NUMERIC") ? "numeric" : "decimal")
            .arg(up.contains('(') ? up.section('(', 1).section(',', 0, 0).trimmed() : QString("18"))
            .arg(c.scale);
    case ColumnClass::Float:
        // Decimals too fine for Money were classed as Float; their declared form is restored here,
        // so DECIMAL(18,6) does not come out as float.
        if (up.startsWith("DECIMAL") || up.startsWith("NUMERIC"))
            return QString("decimal(%1,%2)").arg(up.section('(', 1).section(',', 0, 0).trimmed()).arg(c.scale);
        return "float";
    case ColumnClass::Bit:
        return "bit";
    case ColumnClass::Integer:
        if (up.startsWith("SMALLINT")) return "smallint";
        if (up.startsWith("TINYINT")) return "tinyint";
        if (up.startsWith("BIGINT")) return "bigint";
        return "int";
    case ColumnClass::Text:
        if (c.size > 0) return QString("%1(%2)").arg(up.section('(', 0, 0).trimmed().toLower()).arg(c.size);
        return up.startsWith("NTEXT") ? "ntext" : "text";
    case ColumnClass::DateTime:
        return "datetime";
    case ColumnClass::Blob:
        return "image";
    case ColumnClass::Unknown:
        break;
    }
    return c.decl.toLower();
}

namespace {
QString columnText(sqlite3_stmt* st, int i)
{
    // The text is fetched before its byte count, since fetching may convert the value and the
    // count must be that of the UTF-8 form. SQL NULL gives a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}
}   // namespace

Catalog Catalog::load(sqlite3* db)
{
    Catalog cat;
    sqlite3_stmt* st = nullptr;
    QString all;
    std::vector<std::pair<QString, QString>> tables;
    // The fixed order by name keeps the joined text, and so the fingerprint, independent of the
    // order of the schema's rows. If the prepare fails, the list stays empty and loading goes on
    // without tables.
    if (sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_master WHERE type='table' "
                           "AND name NOT LIKE 'sqlite_%' ORDER BY name",
                           -1, &st, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            tables.emplace_back(columnText(st, 0), columnText(st, 1));
            all += tables.back().second;
            all += '\n';
        }
    }
    sqlite3_finalize(st);
    // Indexes whose first key is a column reversed under the database's collation.
    static const QRegularExpression reversed(
        QStringLiteral(
            R"re(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+.*?\bON\s+\S+?\s*\(\s*reverse\s*\(\s*["\[`]?(\w+)["\]`]?\s*\)\s*COLLATE\s+QM_CI\b)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    std::vector<std::pair<QString, QString>> reversedKeys;   // table, column (lower case)
    if (sqlite3_prepare_v2(db,
                           "SELECT tbl_name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                           "AND sql LIKE '%reverse%' ORDER BY name",
                           -1, &st, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QRegularExpressionMatch m = reversed.match(columnText(st, 1));
            // The LIKE above is only a coarse filter; an index that has reverse() elsewhere than
            // in its first key, or another collation, is dropped here.
            if (!m.hasMatch()) continue;
            reversedKeys.emplace_back(columnText(st, 0).toLower(), m.captured(1).toLower());
            // Adding or dropping such an index leaves the table's own SQL unchanged, so its key
            // must enter the fingerprint separately.
            all += reversedKeys.back().first + '.' + reversedKeys.back().second + '\n';
        }
    }
    sqlite3_finalize(st);
    // The fixed seed lets catalogs loaded from the same schema text in one process agree on the
    // fingerprint.
    cat.m_fingerprint = quint64(qHash(all, 0x51a7));
    for (const auto& [name, sql] : tables) {
        TableInfo t;
        t.name = name;
        const bool autoinc = sql.contains("AUTOINCREMENT", Qt::CaseInsensitive);
        // A double quote inside a table name is doubled, so the name stays one quoted identifier.
        const QByteArray pragma = "PRAGMA table_info(\"" + QString(name).replace('"', "\"\"").toUtf8() + "\")";
        int keyColumns = 0;
        int integerKey = -1;
        if (sqlite3_prepare_v2(db, pragma.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                ColumnInfo c = describeDeclaredType(columnText(st, 2));
                c.name = columnText(st, 1);
                // Column 5 of table_info is the column's 1-based place in the primary key, 0 when
                // it is not part of it.
                const bool key = sqlite3_column_int(st, 5) > 0;
                // SQLite makes a key the rowid's alias only when its type is exactly INTEGER; INT
                // does not qualify.
                const bool integer = c.decl.compare("INTEGER", Qt::CaseInsensitive) == 0;
                c.autoIncrement = autoinc && sqlite3_column_int(st, 5) == 1 && integer;
                if (key) ++keyColumns;
                if (key && integer) integerKey = int(t.columns.size());
                // Taken before the push_back, the vector's size is the position this column is
                // about to get.
                t.index.emplace(c.name.toLower(), int(t.columns.size()));
                t.columns.push_back(std::move(c));
            }
        }
        sqlite3_finalize(st);
        // A composite key or a WITHOUT ROWID table has no rowid alias, even when a key column is
        // INTEGER.
        if (keyColumns == 1 && integerKey >= 0 && !sql.contains("WITHOUT ROWID", Qt::CaseInsensitive))
            t.columns[std::size_t(integerKey)].rowIdAlias = true;
        cat.m_tables.emplace(name.toLower(), std::move(t));
    }
    for (auto& [table, column] : reversedKeys) {
        auto it = cat.m_tables.find(table);
        if (it != cat.m_tables.end() && it->second.columnLower(column)) it->second.reversedIndexed.push_back(column);
    }
    for (const auto& [name, sql] : tables) {
        if (!name.startsWith(kSubstringPrefix, Qt::CaseInsensitive)
            || !sql.contains(QLatin1String("fts5"), Qt::CaseInsensitive))
            continue;
        // The base table's name is what follows the prefix: qm_text_Goods serves the table found
        // under goods.
        auto base = cat.m_tables.find(name.mid(kSubstringPrefix.size()).toLower());
        const auto index = cat.m_tables.find(name.toLower());
        if (base == cat.m_tables.end() || index == cat.m_tables.end()) continue;
        base->second.substringIndex = name;
        for (const ColumnInfo& c : index->second.columns)
            if (base->second.columnLower(c.name.toLower())) base->second.substringIndexed.push_back(c.name.toLower());
    }
    // The set folds repeats together, as many tables may share a column name.
    QSet<QString> names;
    for (const auto& [name, t] : cat.m_tables) {
        names.insert(name);
        for (const auto& [column, at] : t.index) names.insert(column);
    }
    // The size is a power of two, so a mask can replace the modulo, and at least twice the number
    // of names: 20 names need 40 slots and get 64. At least half the slots stay free, which is
    // what ends every probe.
    std::size_t size = 16;
    while (size < 2 * std::size_t(names.size())) size *= 2;
    cat.m_names.assign(size, QString());
    for (const QString& n : std::as_const(names)) {
        // An empty string marks a free slot, so an empty name cannot be stored.
        if (n.isEmpty()) continue;
        std::size_t at = NameHash{}(n) & (size - 1);
        while (!cat.m_names[at].isEmpty()) at = (at + 1) & (size - 1);
        cat.m_names[at] = n;
    }
    return cat;
}

const QString* Catalog::knownName(QStringView name) const
{
    // Without the check for an empty table, as in a default-constructed Catalog, the mask below
    // would wrap around and index out of bounds.
    if (m_names.empty() || name.isEmpty()) return nullptr;
    // NameHash of the name in lower case, folded as it is read
    std::size_t h = 1469598103934665603ull;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u > 127) return nullptr;
        // The constants and the step must match NameHash, or the probe starts at the wrong slot:
        // 'A' (65) is hashed as 97, just as the stored 'a' was.
        h = (h ^ char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u)) * 1099511628211ull;
    }
    const std::size_t mask = m_names.size() - 1;
    // The loop has no bound of its own; it relies on the free slots load() leaves. Names that
    // collided sit in the slots that follow, so only a free slot proves a name absent.
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
        const QString& known = m_names[at];
        if (known.isEmpty()) return nullptr;
        if (known.size() != name.size()) continue;
        qsizetype k = 0;
        for (; k < name.size(); ++k) {
            const char16_t u = name[k].unicode();
            if (char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u) != known[k].unicode()) break;
        }
        if (k == name.size()) return &known;
    }
}

const TableInfo* Catalog::table(const QString& name) const { return tableLower(name.toLower()); }

const TableInfo* Catalog::tableLower(const QString& lowerName) const
{
    auto it = m_tables.find(lowerName);
    return it == m_tables.end() ? nullptr : &it->second;
}

}   // namespace qm::sql
