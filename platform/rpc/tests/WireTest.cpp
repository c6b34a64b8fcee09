/*
 * Checks the value encoding from three sides: values survive a write and a read, damaged bytes
 * raise WireError, and declared types accept the right tags. The first test goes through
 * roundTrip; the second feeds handmade bytes to a Reader; the third calls fitsDeclared without any
 * encoding.
 */
#include "platform/rpc/Wire.h"
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::rpc;

namespace {
// expectEnd makes the helper also prove that the reader consumed exactly what the writer produced;
// a mismatch throws and fails the test.
Variant roundTrip(const Variant& v)
{
    Writer w;
    w.value(v);
    Reader r(w.take());
    Variant back = r.value();
    r.expectEnd();
    return back;
}
}   // namespace

TEST(WireTest, EveryValueKindComesBackAsItWent)
{
    // -2147483647 - 1 is the smallest Int32, spelled so because 2147483648 is no int literal. The
    // byte array gives its length since it holds a NUL. The entries are short and so take the
    // copying paths, not the shared pieces.
    const std::vector<Variant> values = {
        Variant(),
        Variant(Value()),
        Variant(Value(QString())),
        Variant(Value(QStringLiteral("云岚电脑 'x' \r\n"))),
        Variant(Value(0)),
        Variant(Value(-2147483647 - 1)),
        Variant(Value(qint64(1) << 40)),
        Variant(Value(Currency::fromRaw(-922337203685477580))),
        Variant(Value(true)),
        Variant(Value(false)),
        Variant(Value(0.1)),
        Variant(Value(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9, 123)))),
        Variant::bytes(QByteArray("\0\1\2\xff", 4)),
        Variant::bytes(QByteArray()),
        Variant::packet(QByteArray("packet bytes")),
    };
    for (const Variant& v : values) {
        const Variant back = roundTrip(v);
        EXPECT_EQ(back, v) << int(tagOf(v));
        // Equality compares contents; this also pins the encoding chosen for them.
        EXPECT_EQ(tagOf(back), tagOf(v));
    }
    EXPECT_EQ(tagOf(Variant(Value(7))), Tag::Int32);
    EXPECT_EQ(tagOf(Variant(Value(qint64(1) << 40))), Tag::Int64);
}

TEST(WireTest, DamagedValuesAreRefused)
{
    // Explicit lengths keep the NUL bytes in. The literals are split before abc and bad because
    // those letters are hex digits and would be swallowed by the escape before them. In the first
    // string the length says 5 but 3 bytes follow.
    const std::vector<QByteArray> damaged = {
        QByteArray(),   // no tag
        QByteArray("\x01\x00\x00\x00\x05"
                   "abc",
                   8),                           // string shorter than its length
        QByteArray("\x02\x00\x00", 3),           // short Int32
        QByteArray("\x03\x00\x00\x00\x00", 5),   // short Currency
        QByteArray("\x04\x02", 2),               // boolean neither 0 nor 1
        QByteArray("\x05\x00\x00\x00\x03"
                   "bad",
                   8),                           // date-time that is not one
        QByteArray("\x08\xff\xff\xff\xff", 5),   // packet longer than the frame
        QByteArray("\x42", 1),                   // unknown tag
    };
    for (const QByteArray& d : damaged) {
        // A fresh Reader for each sample, and value() itself must throw, without help from
        // expectEnd.
        Reader r(d);
        EXPECT_THROW(r.value(), WireError) << d.toHex().toStdString();
    }
}

TEST(WireTest, DeclaredTypesAcceptOnlyTheirOwnValues)
{
    struct Case {
        WireType declared;
        Variant value;
        bool fits;
    };
    // Near misses matter most here: 1 against 1.0, an integer too wide for 32 bits, a date as
    // text, and a byte array where a packet is declared. The current time is harmless, as just its
    // tag is compared.
    const std::vector<Case> cases = {
        {WireType::String, Variant(Value(QStringLiteral("x"))), true},
        {WireType::String, Variant(), false},
        {WireType::String, Variant(Value(1)), false},
        {WireType::Integer, Variant(Value(1)), true},
        {WireType::Integer, Variant(Value(qint64(1) << 40)), false},
        {WireType::Integer, Variant(Value(1.0)), false},
        {WireType::Currency, Variant(Value(Currency::fromInt(1))), true},
        {WireType::Currency, Variant(Value(1)), false},
        {WireType::Boolean, Variant(Value(true)), true},
        {WireType::Boolean, Variant(Value(1)), false},
        {WireType::DateTime, Variant(Value(QDateTime::currentDateTime())), true},
        {WireType::DateTime, Variant(Value(QStringLiteral("2024-01-01"))), false},
        {WireType::Packet, Variant::packet(QByteArray("p")), true},
        {WireType::Packet, Variant(), true},
        {WireType::Packet, Variant::bytes(QByteArray("p")), false},
        {WireType::Variant, Variant::bytes(QByteArray("p")), true},
        {WireType::Variant, Variant(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitsDeclared(c.declared, c.value), c.fits) << wireTypeName(c.declared) << " " << int(tagOf(c.value));
}
