#pragma once
// The scan-pay service client: request building and signing, the payment and its status
// query over HTTPS, and the reading of the replies. Protocol in docs/SCANPAY.md.
#include "pos/payments/ScanPayProtocol.h"
#include "platform/types/Currency.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace qm::pos {

struct TsbPay {
    QString pay_type;
    QString terminal_trace;
    QString auth_no;
    QString total_fee;
    QString merchant_no;
    QString terminal_id;
    QString key_sign;   // on input the access token; only ever signed, never sent
    QString out_trade_no;
};

// Answers of Sb_Pay and Sb_PayQuery. kSbUnknown: the request may have reached the service
// but no definite answer came back (an unlisted code, no JSON, an HTTP error, a time-out
// after the request left): never paid on a guess, the caller asks again by the trace.
inline constexpr int kSbPaid = 0;
inline constexpr int kSbPaying = 1;
inline constexpr int kSbFailed = -1;
inline constexpr int kSbUnknown = 2;

inline const QString kSbPayPath = QStringLiteral("/lcsw/pay/100/barcodepay");
inline const QString kSbQueryPath = QStringLiteral("/lcsw//pay/100/query");   // the double slash is the service's

// The local clock of the traces and request times; tests fix it.
QDateTime payNow();
void setPayClockForTesting(std::function<QDateTime()> clock);   // empty: the real clock

// The payment request JSON, members in the service's order, signed inside; "" when a value
// is missing (the caller's "整合数据出错！").
QString Sb_Union(const TsbPay& pay);
// The status query request of the payment with pay.terminal_trace and pay.out_trade_no
// (empty: the service looks the payment up by the trace).
QString Sb_QueryUnion(const TsbPay& pay);

// The amount in fen as the service takes it: 12.34 → "1234"; nullopt for an amount that is
// not positive or holds a part of a fen.
std::optional<QString> totalFee(Currency amount);
// "010" WeChat when the code begins with "1", "020" Alipay with "2", else `current`.
QString payTypeForCode(const QString& code, const QString& current);

// What came back from one HTTPS call.
struct ScanPayResponse {
    bool left = false;    // the request reached the wire: a failure now is unknown
    int httpStatus = 0;   // 0: no HTTP answer
    QByteArray body;
    QString error;   // transport failure text, empty when an answer came
};
// The one way out to the service; tests put a fault in here.
using ScanPayTransport = std::function<ScanPayResponse(const QString& path, const QByteArray& body)>;
// The HTTPS transport of Deploy.ini [ScanPay]: `Url` the service's address, `CaFile` the
// certificates trusted for it (the system's when empty; the peer is always verified),
// `TimeoutMs` (15000). The call waits on a local event loop that excludes user input, so
// the window paints but takes no keys or clicks meanwhile.
ScanPayResponse postScanPay(const QString& path, const QByteArray& body);
void setScanPayTransportForTesting(ScanPayTransport transport);   // empty: postScanPay

// Reading of one reply of either call (kSbPaid, kSbPaying, kSbFailed, kSbUnknown); *message
// is the service's refusal or the transport's text to show, empty when there is none; the
// reply's out_trade_no is handed back whenever it has one (outTradeNo may be null).
int readScanPayReply(const ScanPayResponse& response, QString* outTradeNo, QString* message);

// Sends and reads: the refusal or transport message goes to the plain message dialog.
int Sb_Pay(const QString& request, QString* outTradeNo);
int Sb_PayQuery(const TsbPay& pay, QString* outTradeNo = nullptr);

// Deploy.ini [ScanPay] UnknownQueries: polls without a definite answer before the dialog
// asks whether to go on (12).
int unknownQueriesBeforeAsking();

}   // namespace qm::pos
