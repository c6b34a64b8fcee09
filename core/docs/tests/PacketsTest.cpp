#include "core/docs/Packets.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(StreamToVariant, TakesTheWholeStreamWhereverItStands)
{
    struct Case {
        QByteArray content;
        qint64 position;
    };
    // A picture just written into a stream stands at its end; one half read stands in the middle.
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 16},
        {QByteArray("\xff\xd8\xff\xe0 jpeg", 9), 4},
        {QByteArray(), 0},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.content;
        QBuffer stream(&bytes);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        stream.seek(c.position);
        const qm::rpc::Variant v = qm::StreamToVariant(stream);
        EXPECT_TRUE(v.isValue());
        EXPECT_EQ(v.value().kind(), qm::Value::Kind::Bytes);
        EXPECT_EQ(v.toBytes(), c.content);
    }
}

}   // namespace
