#pragma once
// Texts that are found literally inside SQL: "col like '%text%'" (or '%text' for a tail) while
// the text holds no wildcard (%, _, [), so that the indexes serve it; otherwise a test that
// cannot take % or _ for one. The typed text enters as a quote() literal.
#include <QString>

namespace qm::sql {

QString containsRule(const QString& column, const QString& text);
QString endsWithRule(const QString& column, const QString& text);

}   // namespace qm::sql
