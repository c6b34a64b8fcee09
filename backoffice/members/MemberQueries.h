#pragma once
// The statements of the member lists, without widgets: the member centre's search, the
// consumption detail and summary of counter sales, the three tracking lists, and the phone
// numbers a list hands to the group SMS.
#include <QDate>
#include <QString>
#include <QStringList>

namespace qm {
class DataSet;
}

namespace qm::members {

// " and (c1 like '%t%' or ...)": the text found literally inside any of the columns; a text
// holding a wildcard (% _ [) is searched with charindex instead, so it matches itself only.
QString containsAny(const QStringList& columns, const QString& text);

struct MemberSearch {
    QString text;   // code, name, initials or phone; empty: all
    QString type;   // empty: every type
    bool withDisabled = false;
    QString chainId;   // empty: every branch
};
QString memberListSql(const MemberSearch& s);

struct SpendingFilter {
    QDate from, to;
    QString member;   // code or name
    QString goods;    // code, name, initials, document number or barcode: narrows the detail only
};
QString spendingDetailSql(const SpendingFilter& f);
QString spendingSummarySql(const SpendingFilter& f);

enum class Tracking {
    NotBought = 0,    // no purchase for `days` days or more, and never bought
    Expiring = 1,     // the card expires from today on, before today + `days`
    LowBalance = 2,   // stored value at or below `amount`
};
QString trackingSql(Tracking t, int days, double amount, const QDate& today);

// The non-empty phones (M_Tel, or the field named) of every row in list order, filter applied,
// duplicates kept; the cursor stays.
QStringList listedPhones(const DataSet& members, const QString& field = QStringLiteral("M_Tel"));

}   // namespace qm::members
