#pragma once
// What the SMS centre computes: its queries, the number collection and checks, the period
// dates of the send log. The form wires its widgets to these.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace qm {

class DataSet;

inline constexpr int kLongSmsLength = 120;   // longer texts ask before sending

QString memberSearchSql(const QString& memberType, const QString& search);
QString customerSearchSql(const QString& search, const QString& selectId);
QString smsLogSql(const QDate& from, const QDate& to, const QString& search);

// "群发短信": every phone of the rows (filtered view, from the first) that, trimmed, starts
// with "1" and has exactly 11 characters. The cursor is left on the first row.
QStringList collectMobiles(DataSet& rows, const QString& phoneField);

// "检查手机号": the first line (trimmed) that is neither empty nor 11 or 12 characters
// starting with "1" or "0"; with the position of the line's first character in the list.
struct BadPhoneLine {
    QString line;
    qsizetype position = 0;
};
std::optional<BadPhoneLine> firstBadPhoneLine(const QString& list);

// The word a content-check refusal names between its first "(" and its first ")".
QString refusedWordOf(const QString& errorText);

// "今天" 0, "本周" 1, "本月" 2, "本年" 3, "所有" 4: the first date; the second is today.
QDate periodStart(int period, const QDate& today);

// SMS_SYS statements of the centre (texts as literals).
QString smsLoginSql(const QString& name, const QString& password, int net);
QString smsSwitchSql(const QString& column, bool on);
QString smsTemplateSql(const QString& column, const QString& text);
QString smsPasswordSql(const QString& password);

}   // namespace qm
