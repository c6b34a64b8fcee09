#pragma once
// Every row of every table of an account set's file, as text by table: a call that was refused
// must leave it as it was. SQLite's own tables are left out (the planner's figures are made
// when an account set is first used).
#include "platform/dataset/Value.h"
#include "platform/sql/SqlDatabase.h"
#include <QMap>
#include <QString>
#include <QStringList>

namespace qm::server::test {

inline QMap<QString, QString> accountSetDump(const QString& file)
{
    QMap<QString, QString> out;
    QString error;
    std::unique_ptr<sql::Database> db = sql::Database::open(file, &error);
    if (!db) {
        out.insert(QStringLiteral("(file)"), error);
        return out;
    }
    const sql::Result tables = db->queryNative(
        QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' order by name"));
    for (const auto& t : tables.packet.rows) {
        const QString name = t[0].toString();
        const sql::Result rows = db->queryNative(QStringLiteral("select * from \"%1\"").arg(name));
        QString text;
        for (const auto& row : rows.packet.rows) {
            for (const qm::Value& v : row) text += v.toString() + QLatin1Char('\x1f');
            text += QLatin1Char('\n');
        }
        out.insert(name, text);
    }
    return out;
}

// The tables whose rows differ between two dumps.
inline QStringList changedTables(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (before.value(it.key()) != it.value() || !before.contains(it.key())) changed << it.key();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!after.contains(it.key())) changed << it.key();
    return changed;
}

}   // namespace qm::server::test
