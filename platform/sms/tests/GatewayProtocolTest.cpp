#include "platform/sms/GatewayProtocol.h"

#include <gtest/gtest.h>

using namespace qm::sms;

TEST(GatewayProtocol, FieldsSurviveTheLine)
{
    const QList<QList<QByteArray>> cases = {
        {"QMSMS/1", "SEND", "13800000001\r\n13800000002", "含\t制表\\符"},
        {""},
        {"", "", ""},
        {"a\\tb", "\\", "\n", "end\\"},
        {QStringLiteral("会员生日快乐").toUtf8()},
    };
    for (const auto& fields : cases) {
        const QByteArray line = encodeLine(fields);
        ASSERT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1) << line.constData();
        const auto back = decodeLine(QByteArrayView(line).chopped(1));
        ASSERT_TRUE(back.has_value()) << line.constData();
        EXPECT_EQ(*back, fields) << line.constData();
    }
}

TEST(GatewayProtocol, BrokenEscapesAreRejected)
{
    for (const char* line : {"abc\\", "a\\x", "0\t\\q"}) EXPECT_FALSE(decodeLine(line).has_value()) << line;
    EXPECT_EQ(decodeLine("0\tok\r").value(), (QList<QByteArray>{"0", "ok"}));
}

TEST(GatewayProtocol, EndpointListInOrder)
{
    struct Case {
        QString list;
        QList<Endpoint> expected;
    };
    const QList<Case> cases = {
        {"sms1.example:9902;sms2.example:9903", {{"sms1.example", 9902}, {"sms2.example", 9903}}},
        {" 10.0.0.5 ; 10.0.0.6:1234 ;", {{"10.0.0.5", 9902}, {"10.0.0.6", 1234}}},
        {"[::1]:9910;[fe80::1]", {{"::1", 9910}, {"fe80::1", 9902}}},
        {"host:0;host:70000;host:abc;:9902;good:9902", {{"good", 9902}}},
        {"", {}},
        {";;", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseEndpoints(c.list), c.expected) << qPrintable(c.list);
}
