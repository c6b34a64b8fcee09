#pragma once
// What the scan-pay client and the stand-in service share of the protocol
// (docs/SCANPAY.md): the signature texts and their digest. No widgets, no network.
#include <QString>

namespace qm::pos {

// 32 upper-case hexadecimal digits of the MD5 of the text's GBK bytes.
QString MD5(const QString& text);

struct ScanPaySigned {
    QString pay_type, merchant_no, terminal_id, terminal_trace, terminal_time;
};
// key_sign of a payment and of a status query; the token is used only here.
QString paySignature(const ScanPaySigned& head, const QString& auth_no, const QString& total_fee,
                     const QString& access_token);
QString querySignature(const ScanPaySigned& head, const QString& out_trade_no, const QString& access_token);

}   // namespace qm::pos
