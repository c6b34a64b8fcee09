#pragma once
// What the translator knows of the tables of one database: columns in order with the
// kind of value each holds, read from SQLite's own schema.
#include <QHash>
#include <QString>
#include <QStringView>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace qm::sql {

// A plain FNV-1a hash for the short names looked up while translating; much cheaper than
// QHash's seeded hash, and the names do not come from outside the process.
struct NameHash {
    std::size_t operator()(const QString& s) const noexcept
    {
        std::size_t h = 1469598103934665603ull;
        for (QChar c : s) h = (h ^ c.unicode()) * 1099511628211ull;
        return h;
    }
};

enum class ColumnClass : std::uint8_t { Unknown, Text, Integer, Bit, Money, Float, DateTime, Blob };

struct ColumnInfo {
    QString name;
    QString decl;   // declared type as SQLite holds it ("VARCHAR(50)", "MONEY_REAL", ...)
    ColumnClass cls = ColumnClass::Unknown;
    int size = 0;     // characters of a char/varchar column
    int scale = -1;   // decimals of a decimal/numeric column, -1 when not given
    bool autoIncrement = false;
    bool rowIdAlias = false;   // the table's INTEGER PRIMARY KEY: the row's identity itself
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;
    std::unordered_map<QString, int, NameHash> index;   // lower-case column name -> position
    // Lower-case names of the columns with an index on "reverse(col) COLLATE QM_CI" (its first
    // key): a search for a text's tail can be served as a range of that index.
    std::vector<QString> reversedIndexed;
    // The trigram index of its texts (the FTS5 table qm_text_<table>, the server's triggers keep
    // it) and the lower-case names of the columns it holds, folded (searchFold): a search for a
    // part of three characters or more is served by it. Empty when the table has none.
    QString substringIndex;
    std::vector<QString> substringIndexed;
    const ColumnInfo* column(const QString& name) const;
    const ColumnInfo* columnLower(const QString& lowerName) const;
    bool hasReversedIndex(const QString& lowerName) const;
    bool hasSubstringIndex(const QString& lowerName) const;
};

// The name of the substring index of a table.
QString substringIndexOf(const QString& table);

// Maps a declared type to its class, size and scale.
ColumnInfo describeDeclaredType(const QString& decl);
// The SQL Server name of a declared type ("MONEY_REAL" -> "money").
QString sqlServerTypeName(const ColumnInfo& c);

class Catalog {
public:
    // Reads every table of the main schema, its reversed-column indexes and its substring
    // index. The fingerprint changes with any change of them.
    static Catalog load(sqlite3* db);
    const TableInfo* table(const QString& name) const;
    const TableInfo* tableLower(const QString& lowerName) const;
    quint64 fingerprint() const { return m_fingerprint; }
    const std::unordered_map<QString, TableInfo, NameHash>& tables() const { return m_tables; }
    // The lower-case text of a table's or column's name, the name found without regard to the
    // case of its ASCII letters; nullptr when no table or column is so named (or the name is
    // not ASCII). A translation's names share these texts instead of each making its own.
    const QString* knownName(QStringView name) const;

private:
    std::unordered_map<QString, TableInfo, NameHash> m_tables;   // by lower-case name
    std::vector<QString> m_names;   // every lower-case name, open addressing by NameHash; empty: free
    quint64 m_fingerprint = 0;
};

}   // namespace qm::sql
