#pragma once
// Category tables (goods categories Part_Class, customer types Customer_Type, supplier types
// Provide_Type): flat parent-child rows turned into trees, and the rows behind adding,
// renaming and deleting a category. No widgets here; the tree views are in ui/.
#include "platform/types/Currency.h"
#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

namespace qm {

class DataSet;

// The record every tree node carries.
struct TTree_NodeDate {
    int Auto_ID = 0;   // the row's ID
    QString Num;       // Child_Num, trimmed: the code other tables store
    QString Caption;
    bool Folder_Type = false;   // true for a node made by adding
    int File_Type = 0;
    bool Pass_Type = false;
    QString PassText;
    Currency jf;    // points rate (points tree only)
    QString splx;   // the caption without the rate (points tree only)
};

namespace category {

inline const QString kRootCode = QStringLiteral("00000001");
inline const QString kNewCaption = QStringLiteral("新类型");

// The three category tables; the operations refuse any other name, so a table name never
// brings foreign text into a statement.
bool isCategoryTable(const QString& table);

// Eight digits, zero-padded: 8 -> "00000008".
QString codeOf(qint64 number);

struct Node {
    TTree_NodeDate data;
    std::vector<Node> children;
};

// The nodes under parentCode ("0" for the whole tree), in the order of the rows. A row whose
// parent code matches no row is not shown. withRate: the points tree, whose caption is
// "name;rate" with the rate as "0.00". A table that loops back on itself ends the branch
// where a code repeats instead of recursing for ever.
std::vector<Node> build(const DataSet& source, const QString& parentCode, bool withRate = false);

struct Added {
    int id = 0;
    QString code;
};
// Stores a new child category named "新类型" under parentCode. The code is the table's
// identity counter plus one, as before, but the row goes in only while no row has that code:
// when another workstation took it first, the next one is tried. Failures have been shown
// by the SQL gateway; nullopt then.
std::optional<Added> addRow(const QString& table, const QString& parentCode);
bool renameRow(const QString& table, int id, const QString& name);
// Result of the statement; failures have been shown by the gateway.
bool deleteRow(const QString& table, int id);

}   // namespace category

}   // namespace qm

Q_DECLARE_METATYPE(qm::TTree_NodeDate)
