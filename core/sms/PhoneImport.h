#pragma once
// Phone numbers from a text file or a workbook for the SMS centre's number list.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm::workbook {
struct Sheet;
}

namespace qm {

// A text file's bytes as text: a byte-order mark (UTF-8, UTF-16 LE or BE) decides the
// encoding; without one the file is GBK, the code page the shops' files are written in.
QString decodePhoneFile(const QByteArray& bytes);

// The loaded text with every occurrence of separator turned into a line break; an empty
// separator leaves the text as loaded.
QString splitPhoneText(const QString& loaded, const QString& separator);

// Lines of a number list the way the counter counts them: none for an empty list, a
// final line break adds no line.
int phoneLineCount(const QString& list);
// "共有" + lines + "个电话"
QString phoneCounterText(const QString& list);

// The numbers of one column (1-based), from row 1 down to the first empty cell, trimmed;
// at most 65535 rows. Column 0 or less gives nothing.
QStringList phoneColumn(const workbook::Sheet& sheet, int column);

}   // namespace qm
