#include "pos/payments/ScanPayProtocol.h"
#include "pos/payments/service/ScanPayService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace qm::pos;
using namespace qm::pos::scanpay;

namespace {

const QString kPay = QStringLiteral("/lcsw/pay/100/barcodepay");
const QString kQuery = QStringLiteral("/lcsw//pay/100/query");

QByteArray payBody(const QString& trace, const QString& code, const QString& fee,
                   const QString& token = QStringLiteral("tok"))
{
    const ScanPaySigned head{QStringLiteral("020"), QStringLiteral("M1"), QStringLiteral("T1"), trace,
                             QStringLiteral("20261216101112")};
    QJsonObject o{{"pay_ver", "100"},
                  {"pay_type", head.pay_type},
                  {"service_id", "010"},
                  {"merchant_no", head.merchant_no},
                  {"terminal_id", head.terminal_id},
                  {"terminal_trace", trace},
                  {"terminal_time", head.terminal_time},
                  {"auth_no", code},
                  {"total_fee", fee},
                  {"key_sign", paySignature(head, code, fee, token)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject reply(const ScanPayBook::Reply& r) { return QJsonDocument::fromJson(r.body).object(); }

ScanPayBook makeBook()
{
    ServiceSettings s;
    s.terminals = {{QStringLiteral("T1"), QStringLiteral("M1"), QStringLiteral("tok")}};
    s.holdMs = 1234;
    return ScanPayBook(s);
}

}   // namespace

TEST(ScanPayService, AnswersByTheCodesLastTwoDigitsAndNeverChargesATraceTwice)
{
    const struct {
        const char* code;
        int status;
        const char* returnCode;
        const char* resultCode;
        int delayMs;
        int charges;
    } cases[] = {
        {"281234567890123400", 200, "01", "01", 0, 1}, {"281234567890123401", 200, "01", "02", 0, 0},
        {"281234567890123402", 200, "01", "03", 0, 0}, {"281234567890123404", 200, "01", "01", 1234, 1},
        {"281234567890123405", 200, "01", "09", 0, 0}, {"281234567890123406", 200, "", "", 0, 0},
        {"281234567890123407", 500, "", "", 0, 0},
    };
    ScanPayBook book = makeBook();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString trace = QStringLiteral("Xs2026121610%1").arg(++n, 4, 10, QLatin1Char('0'));
        const auto r = book.handle(kPay, payBody(trace, QString::fromLatin1(c.code), QStringLiteral("100")));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.delayMs, c.delayMs);
        EXPECT_EQ(reply(r).value(QLatin1String("return_code")).toString(), QString::fromLatin1(c.returnCode));
        EXPECT_EQ(reply(r).value(QLatin1String("result_code")).toString(), QString::fromLatin1(c.resultCode));
        EXPECT_EQ(book.charges(trace), c.charges);
        // Sent again: the same payment, not a second charge; with another fee, refused.
        const auto again = book.handle(kPay, payBody(trace, QString::fromLatin1(c.code), QStringLiteral("100")));
        EXPECT_EQ(again.status, c.status);
        EXPECT_EQ(book.charges(trace), c.charges);
        const auto other = book.handle(kPay, payBody(trace, QString::fromLatin1(c.code), QStringLiteral("101")));
        EXPECT_EQ(reply(other).value(QLatin1String("return_msg")).toString(), QStringLiteral("终端流水号重复"));
    }
}

TEST(ScanPayService, RefusesStrangersBadSignaturesAndOversizedBodies)
{
    ScanPayBook book = makeBook();
    const auto msg = [&](const QString& path, const QByteArray& body) {
        const auto r = book.handle(path, body);
        EXPECT_EQ(reply(r).value(QLatin1String("return_code")).toString(), QStringLiteral("02"));
        return std::make_pair(r.status, reply(r).value(QLatin1String("return_msg")).toString());
    };
    EXPECT_EQ(msg(kPay,
                  payBody(QStringLiteral("Xs1"), QStringLiteral("281234567890123400"), QStringLiteral("100"),
                          QStringLiteral("wrong"))),
              std::make_pair(200, QStringLiteral("签名错误")));
    QByteArray stranger = payBody(QStringLiteral("Xs2"), QStringLiteral("281234567890123400"), QStringLiteral("100"));
    stranger.replace("\"T1\"", "\"T9\"");
    EXPECT_EQ(msg(kPay, stranger), std::make_pair(200, QStringLiteral("终端不存在")));
    EXPECT_EQ(msg(kPay, QByteArray(kMaxRequestBody + 1, ' ')).first, 413);
    EXPECT_EQ(msg(kQuery, "not json").second, QStringLiteral("请求不是JSON"));
    EXPECT_EQ(msg(QStringLiteral("/lcsw/pay/100/query"),
                  payBody(QStringLiteral("Xs3"), QStringLiteral("1"), QStringLiteral("1")))
                  .first,
              404);
}
