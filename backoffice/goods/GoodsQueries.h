#pragma once
// The SQL texts of the goods list and the list editor of units, models and warranty texts.
// Every typed or listed value enters through qm::sql::quote.
#include <QString>
#include <QStringList>

namespace qm::goods {

// T_SQL_Str: every goods with its category name.
QString baseQuery();

// The list query: the search text as typed (only its trimmed form decides whether there is
// one; blanks around it are part of the pattern), stopped goods unless asked for, and the
// category filter SelectID (",'a','b'"; empty: all categories).
QString listQuery(const QString& base, const QString& search, bool showStopped, const QString& selectId);

QString zeroStockStopStatement();
QString stockDetailQuery(const QString& code);
QString pictureQuery(const QString& code);
QString categoryGoodsCountQuery(const QString& categoryCode);
QString optionListStatement(const QString& options);   // update Sys_Setup set p_pz=...

// The three lists of TF_Unit by page (0 units, 2 models, 3 warranty texts; 1 has none).
struct NameList {
    const char* table;
    const char* column;
};
const NameList* nameListOfPage(int page);
QString insertNameStatement(int page, const QString& name);
QString renameStatement(int page, const QString& name, const QString& oldName);
QString deleteNameStatement(int page, const QString& name);

}   // namespace qm::goods
