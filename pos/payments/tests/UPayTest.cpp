#include "pos/payments/U_Pay.h"
#include "pos/payments/tests/PaymentsTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace qm;
using namespace qm::pos;
using namespace qm::pos::testing;

namespace {

// The golden request was fixed with a code ending in 456.
TsbPay golden()
{
    TsbPay p = samplePay();
    p.auth_no = QStringLiteral("281234567890123456");
    return p;
}

class UPay : public PaymentsTest {};

}   // namespace

TEST_F(UPay, RequestsAreWrittenInTheServiceOrderAndSignedWithTheToken)
{
    // key_sign fixed once with md5sum over the signature text.
    EXPECT_EQ(Sb_Union(golden()),
              QStringLiteral("{\"pay_ver\":\"100\",\"pay_type\":\"020\",\"service_id\":\"010\","
                             "\"merchant_no\":\"852100210000001\",\"terminal_id\":\"10000001\","
                             "\"terminal_trace\":\"Xs20261216101112\",\"terminal_time\":\"20261216101112\","
                             "\"auth_no\":\"281234567890123456\",\"total_fee\":\"1234\","
                             "\"key_sign\":\"265A70B8ACC326F50FD49A5695375E93\"}"));
    clock = QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12));
    EXPECT_EQ(Sb_QueryUnion(golden()),
              QStringLiteral("{\"pay_ver\":\"100\",\"pay_type\":\"020\",\"service_id\":\"010\","
                             "\"merchant_no\":\"852100210000001\",\"terminal_id\":\"10000001\","
                             "\"terminal_trace\":\"Xs20261216101112\",\"terminal_time\":\"20261216101112\","
                             "\"out_trade_no\":\"\",\"key_sign\":\"FD8DBE34985E1F1420E0135D6E871085\"}"));

    // The token changes only the signature and is never in the text; values are escaped.
    TsbPay other = golden();
    other.key_sign = QStringLiteral("another");
    other.terminal_id = QStringLiteral("a\"b\\c\n");
    clock = QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12));
    const QString text = Sb_Union(other);
    EXPECT_FALSE(text.contains(QStringLiteral("another")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"terminal_id\":\"a\\\"b\\\\c\\n\"")));
    EXPECT_TRUE(QJsonDocument::fromJson(text.toUtf8()).isObject());

    TsbPay missing = golden();
    missing.auth_no.clear();
    EXPECT_EQ(Sb_Union(missing), QString());
}

TEST_F(UPay, TotalFeeIsTheAmountInWholeFen)
{
    const struct {
        const char* amount;
        const char* fee;   // nullptr: refused
    } cases[] = {
        {"12.34", "1234"}, {"0.10", "10"},     {"0.01", "1"},      {"100", "10000"},    {"123456.78", "12345678"},
        {"0", nullptr},    {"-1.00", nullptr}, {"0.001", nullptr}, {"12.345", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto fee = totalFee(*Currency::parse(QString::fromLatin1(c.amount)));
        if (c.fee) EXPECT_EQ(fee.value_or(QStringLiteral("refused")), QString::fromLatin1(c.fee));
        else EXPECT_FALSE(fee.has_value());
    }
    EXPECT_EQ(payTypeForCode(QStringLiteral("134567890123456789"), QStringLiteral("020")), QStringLiteral("010"));
    EXPECT_EQ(payTypeForCode(QStringLiteral("284567890123456789"), QStringLiteral("010")), QStringLiteral("020"));
    EXPECT_EQ(payTypeForCode(QStringLiteral("634567890123456789"), QStringLiteral("010")), QStringLiteral("010"));
}

TEST_F(UPay, RepliesAreReadPaidPayingRefusedOrUnknown)
{
    const struct {
        const char* name;
        bool left;
        int status;
        const char* body;
        int result;
        const char* message;   // shown to the cashier; "" none
        const char* order;
    } cases[] = {
        {"paid", true, 200, R"({"return_code":"01","result_code":"01","out_trade_no":"SB1"})", kSbPaid, "", "SB1"},
        {"paying", true, 200, R"({"return_code":"01","result_code":"03","out_trade_no":"SB2"})", kSbPaying, "", "SB2"},
        {"refused", true, 200, R"({"return_code":"01","result_code":"02","return_msg":"余额不足"})", kSbFailed,
         "支付失败！错误提示：余额不足", ""},
        {"service refusal", true, 200, R"({"return_code":"02","return_msg":"签名错误"})", kSbFailed,
         "支付失败！错误提示：签名错误", ""},
        // Counted as paid by the old reading; never paid on a guess here.
        {"unlisted result", true, 200, R"({"return_code":"01","result_code":"09"})", kSbUnknown, "", ""},
        {"other return code", true, 200, R"({"return_code":"03"})", kSbUnknown, "", ""},
        {"no return code", true, 200, R"({"result_code":"01"})", kSbUnknown, "", ""},
        {"not JSON", true, 200, "<html>busy</html>", kSbUnknown, "", ""},
        {"truncated", true, 200, R"({"return_code":"01","result_co)", kSbUnknown, "", ""},
        {"HTTP 500", true, 500, "", kSbUnknown, "", ""},
        {"timed out after sending", true, 0, "", kSbUnknown, "", ""},
        {"never sent", false, 0, "", kSbFailed, "支付失败！错误提示：Connection refused", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanPayResponse r;
        r.left = c.left;
        r.httpStatus = c.status;
        r.body = QByteArray(c.body);
        if (!c.left) r.error = QStringLiteral("Connection refused");
        QString order, message;
        EXPECT_EQ(readScanPayReply(r, &order, &message), c.result);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(order, QString::fromLatin1(c.order));
    }
    ScanPayResponse big;
    big.left = true;
    big.httpStatus = 200;
    big.body = QByteArray(R"({"return_code":"01","result_code":"01","pad":")") + QByteArray(70000, 'x') + "\"}";
    QString message;
    EXPECT_EQ(readScanPayReply(big, nullptr, &message), kSbUnknown);
}

TEST_F(UPay, BothPathsReachTheServiceOverTlsAndNoBodyHoldsTheToken)
{
    startService();
    QList<QByteArray> bodies;
    setScanPayTransportForTesting([&](const QString& path, const QByteArray& body) {
        bodies.append(body);
        return postScanPay(path, body);
    });
    TsbPay p = golden();
    p.merchant_no = kMerchant;
    p.terminal_id = kTerminal;
    p.key_sign = kToken;
    p.auth_no = QStringLiteral("134567890123456202");   // paying, then paid after two queries
    QString order;
    ASSERT_EQ(Sb_Pay(Sb_Union(p), &order), kSbPaying);
    EXPECT_EQ(order.size(), 20);
    p.out_trade_no = order;
    EXPECT_EQ(Sb_PayQuery(p), kSbPaying);
    EXPECT_EQ(Sb_PayQuery(p), kSbPaid);
    EXPECT_EQ(book().paths(), (QStringList{kSbPayPath, kSbQueryPath, kSbQueryPath}));
    EXPECT_EQ(book().charges(p.terminal_trace), 1);
    for (const QByteArray& body : bodies) EXPECT_FALSE(body.contains(kToken.toUtf8()));
    EXPECT_FALSE(readFile(QStringLiteral("service.log")).contains(kToken));

    // A wrong token is refused by the service with its message.
    p.key_sign = QStringLiteral("wrong");
    p.terminal_trace = QStringLiteral("Xs20261216999999");
    EXPECT_EQ(Sb_Pay(Sb_Union(p), &order), kSbFailed);
    EXPECT_EQ(sink.texts().last(), QStringLiteral("支付失败！错误提示：签名错误"));
}
