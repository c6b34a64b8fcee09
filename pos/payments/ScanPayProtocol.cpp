#include "pos/payments/ScanPayProtocol.h"

#include "platform/encoding/Gbk.h"

#include <QCryptographicHash>

namespace qm::pos {
namespace {

QString headText(const ScanPaySigned& h)
{
    return QStringLiteral("pay_ver=100&pay_type=") + h.pay_type + QStringLiteral("&service_id=010&merchant_no=")
        + h.merchant_no + QStringLiteral("&terminal_id=") + h.terminal_id + QStringLiteral("&terminal_trace=")
        + h.terminal_trace + QStringLiteral("&terminal_time=") + h.terminal_time;
}

}   // namespace

QString MD5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(gbk::encode(text), QCryptographicHash::Md5).toHex().toUpper());
}

QString paySignature(const ScanPaySigned& head, const QString& auth_no, const QString& total_fee,
                     const QString& access_token)
{
    return MD5(headText(head) + QStringLiteral("&auth_no=") + auth_no + QStringLiteral("&total_fee=") + total_fee
               + QStringLiteral("&access_token=") + access_token);
}

QString querySignature(const ScanPaySigned& head, const QString& out_trade_no, const QString& access_token)
{
    return MD5(headText(head) + QStringLiteral("&out_trade_no=") + out_trade_no + QStringLiteral("&access_token=")
               + access_token);
}

}   // namespace qm::pos
