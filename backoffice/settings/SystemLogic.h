#pragma once
// The statements of the company, password, log, initialisation and line-list dialogs, every
// typed value entering as a quoted literal.
#include <QDate>
#include <QString>

namespace qm::settings {

// The log viewer's first operator choice, which lists every operator's entries.
inline constexpr const char* kAllOperators = "所有操作员";

// Both days whole; operatorName empty: every operator.
QString logQuery(const QDate& from, const QDate& to, const QString& operatorName);

// The new password (trimmed) of the named operator.
QString passwordStatement(const QString& newPassword, const QString& operatorName);

// Confirmation text of an initialisation mode (1 to 4), naming what it clears.
QString initializationQuestion(int mode);

}   // namespace qm::settings
