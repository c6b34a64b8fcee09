/*
 * Turns the numbers a spreadsheet stores into display text and decides from a number format
 * whether such a number is a date. A caller asks isDateFormat first and then picks serialDateText
 * or numberText; serialDateText itself falls back to numberText for serials outside its range. No
 * state is kept between calls.
 */
#include "platform/workbook/CellText.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace qm::workbook {

QString numberText(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    // The limit keeps the cast well within qint64, and the cast turns -0.0 into a plain 0.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString serialDateText(double serial, bool epoch1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)   // past 9999-12-31
        return numberText(serial);
    double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * 86400.0);
    // Rounding can reach a full day: 1.999999 leaves 86399.91 seconds, which rounds to 86400 and
    // becomes day 2 at midnight. Without the carry QTime would wrap to 00:00:00 of day 1.
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    const QString time = QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("HH:mm:ss"));
    // Day 0 is a real date only in the 1904 system.
    if (days == 0 && !epoch1904) return time;
    QString date;
    // Later serials start one day earlier to make up for the invented day: 59 is 1900-02-28, 61 is
    // 1900-03-01.
    const auto d = static_cast<qint64>(days);
    if (epoch1904) date = QDate(1904, 1, 1).addDays(d).toString(Qt::ISODate);
    else if (d == 60) date = QStringLiteral("1900-02-29");   // the day the 1900 calendar of spreadsheets invents
    else date = (d > 60 ? QDate(1899, 12, 30) : QDate(1899, 12, 31)).addDays(d).toString(Qt::ISODate);
    return seconds == 0 ? date : date + u' ' + time;
}

bool isDateFormat(int formatId, const QString& formatCode)
{
    // Decided by id alone, since the caller may have no code for these.
    if ((formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47) || (formatId >= 27 && formatId <= 36)
        || (formatId >= 50 && formatId <= 58))
        return true;
    if (formatCode.isEmpty() || formatCode.compare(u"General", Qt::CaseInsensitive) == 0) return false;
    bool inQuote = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (inQuote) {
            inQuote = c != u'"';
            continue;
        }
        switch (c.unicode()) {
        case '"':
            inQuote = true;
            break;
        case '\\':
        case '_':
        case '*':
            ++i;
            break;   // escaped, spacing or fill character
        case ';':
            return false;   // only the first section decides
        case '[': {
            // [Red], [$-804], [>100] say nothing; [h], [mm], [ss] are elapsed times.
            const qsizetype close = formatCode.indexOf(u']', i);
            // One letter throughout is required: [hh] counts, [magenta] does not.
            const QString inner = formatCode.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()
                && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                return true;
            if (close < 0) return false;
            i = close;
            break;
        }
        default:
            switch (c.toLower().unicode()) {
            case 'y':
            case 'm':
            case 'd':
            case 'h':
            case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

}   // namespace qm::workbook
