/*
 * Appends one tab-separated line per call to the payment journal. journalPayment creates the
 * folder when needed, opens the file for that call alone and passes the code through maskedCode
 * before it is written. When the file cannot be opened, a warning goes to the program's log output
 * and the caller is not told, so a payment does not stop for its journal.
 */
#include "pos/payments/PaymentJournal.h"

#include "pos/payments/U_Pay.h"
#include "platform/ini/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDebug>

namespace qm::pos {

// An empty code stays empty, so a line without a code can be told from a masked one; 28763451
// becomes ****3451.
QString maskedCode(const QString& code) { return code.isEmpty() ? QString() : QStringLiteral("****") + code.right(4); }

QString paymentJournalPath() { return inProgramFolder(QStringLiteral("log/payments.log")); }

void journalPayment(const QString& channel, const QString& reference, const QString& code, Currency amount,
                    const QString& result, const QString& operatorName)
{
    const QString path = paymentJournalPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << "Cannot write the payment journal" << path << ":" << file.errorString();
        return;
    }
    const QString line = QStringList{payNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                     channel,
                                     reference,
                                     maskedCode(code),
                                     amount.toFixed(2),
                                     result,
                                     operatorName}
                             .join(QLatin1Char('\t'));
    file.write(line.toUtf8() + '\n');
}

}   // namespace qm::pos
