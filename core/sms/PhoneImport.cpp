/*
 * Turns files of phone numbers into a list with one number per line and counts its lines. Text
 * goes through decodePhoneFile and then splitPhoneText; a workbook gives its numbers through
 * phoneColumn. The functions keep no state.
 */
#include "core/sms/PhoneImport.h"
#include "platform/encoding/Gbk.h"
#include "platform/workbook/Workbook.h"
#include <QStringDecoder>

namespace qm {

QString decodePhoneFile(const QByteArray& bytes)
{
    // The mark itself, three bytes here and two for UTF-16, is cut off so that it does not stick
    // to the first number.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    return gbk::decode(bytes);
}

QString splitPhoneText(const QString& loaded, const QString& separator)
{
    QString s = loaded;
    if (separator.isEmpty()) return s;
    return s.replace(separator, QStringLiteral("\n"));
}

int phoneLineCount(const QString& list)
{
    if (list.isEmpty()) return 0;
    QString s = list;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int lines = int(s.count(QLatin1Char('\n'))) + 1;
    // "a\nb\n" has two breaks, so 3 lines, less one for the closing break: 2.
    if (s.endsWith(QLatin1Char('\n'))) --lines;
    return lines;
}

QString phoneCounterText(const QString& list)
{
    return QStringLiteral("共有") + QString::number(phoneLineCount(list)) + QStringLiteral("个电话");
}

QStringList phoneColumn(const workbook::Sheet& sheet, int column)
{
    QStringList out;
    if (column <= 0) return out;
    for (int row = 1; row <= 65535; ++row) {
        const QString v = sheet.cell(row, column).trimmed();
        // A cell of blanks is empty after trimming and ends the list too, even if numbers follow
        // below it.
        if (v.isEmpty()) break;
        out << v;
    }
    return out;
}

}   // namespace qm
