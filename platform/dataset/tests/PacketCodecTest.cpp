/*
 * Checks that data packets survive a round trip with kind, content and nulls intact, and that
 * damaged packets end in PacketError. The round-trip and builder tests draw their columns from
 * typeCases, while the truncation, bit-flip and random damage tests spoil an encoded smallContent.
 * Plain damage is caught with the header's help, so seal and reseal write a fresh length and
 * checksum around altered bytes to carry them through to the payload parser. The tests share no
 * state, as each one builds its own content and packets.
 */
#include "platform/dataset/PacketCodec.h"
#include "platform/types/Format.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>

using namespace qm;

namespace {

// The time defaults to midnight because a Date field carries no time: a Date value with hours in
// it would come back changed and fail the comparison.
QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int ms = 0)
{
    return fmt::wallClock(QDate(y, m, d), QTime(hh, mm, ss, ms));
}

// A header over any payload, with a correct length and checksum: lets a test hand the parser
// content that the checksum would otherwise have turned away.
QByteArray seal(const QByteArray& payload, std::uint8_t version = 1, std::uint8_t flags = 0)
{
    QByteArray p("QMDP");
    p.append(char(version));
    p.append(char(flags));
    char len[4];
    // The cast fixes the width at the four bytes of len. Passing the qsizetype itself would write
    // eight bytes on a 64-bit build and overrun the array.
    qToLittleEndian(std::uint32_t(payload.size()), len);
    p.append(len, 4);
    char sum[8];
    qToLittleEndian(std::uint64_t(PacketCodec::checksum(payload.constData(), payload.size())), sum);
    // The header is now 4 + 1 + 1 + 4 + 8 = 18 bytes. reseal cuts old headers off at
    // PacketCodec::HeaderSize, so this layout and that constant have to agree.
    p.append(sum, 8);
    p.append(payload);
    return p;
}

// Keeps the payload and bytes 4 and 5, the version and flags, and replaces the old length and
// checksum with ones that fit the payload as it now is. The packet must still have its whole
// header.
QByteArray reseal(QByteArray packet)
{
    return seal(packet.mid(PacketCodec::HeaderSize), std::uint8_t(packet[4]), std::uint8_t(packet[5]));
}

// Takes ints because a braced 0xff would be a narrowing error where char is signed; the cast below
// brings each one down to a byte.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int x : b) out.append(char(x));
    return out;
}

void expectSameContent(const PacketContent& a, const PacketContent& b)
{
    ASSERT_EQ(a.fields, b.fields);
    // The loop indexes b by a's row numbers, so a differing count has to stop here. ASSERT leaves
    // this helper only, and the calling test carries on.
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t r = 0; r < a.rows.size(); ++r)
        for (std::size_t f = 0; f < a.rows[r].size(); ++f)
            EXPECT_EQ(a.rows[r][f], b.rows[r][f])
                << "row " << r << " field " << a.fields[qsizetype(f)].name.toStdString() << ": "
                << a.rows[r][f].toString().toStdString() << " vs " << b.rows[r][f].toString().toStdString();
}

// One column per field type, each with the values a shop's data holds and the edges of the
// format: null, "", Chinese, characters beyond the basic plane, extremes of each number kind.
struct TypeCase {
    const char* name;
    FieldType type;
    int size;
    // Each value is null or already of the kind its field decodes to, because Value equality
    // compares kind as well as content: an Integer 1 would not equal a Float 1.
    std::vector<Value> values;
};

std::vector<TypeCase> typeCases()
{
    // The explicit length 7 keeps the zero bytes; without it the array would end at the first one
    // and be empty.
    const QByteArray blob("\x00\x01\xff\x00zip", 7);
    // The order matters to the one-row test, which reads the Float column by its index 5. Among
    // the edges, 2147483648 is one more than a signed 32-bit integer holds, 1e-310 is a subnormal
    // double, and 23:59:59.999 on 1969-12-31 is a millisecond before the Unix epoch.
    return {
        {"P_Name",
         FieldType::String,
         50,
         {Value(), Value(""), Value("联想笔记本 ThinkPad X1"), Value("O'Brien \"quoted\"\n\ttab"), Value("😀 emoji")}},
        {"C_Address", FieldType::WideString, 100, {Value("广东省深圳市福田区"), Value(), Value(" ")}},
        {"P_BZ", FieldType::Memo, 0, {Value(QString(5000, QChar(u'备'))), Value(""), Value()}},
        {"sl",
         FieldType::Integer,
         0,
         {Value(0), Value(-1), Value(std::numeric_limits<qint64>::max()), Value(std::numeric_limits<qint64>::min()),
          Value()}},
        {"zt", FieldType::SmallInt, 0, {Value(-32768), Value(32767), Value(16), Value()}},
        {"dj",
         FieldType::Float,
         0,
         {Value(0.1 + 0.2), Value(-0.0), Value(1e-310), Value(std::numeric_limits<double>::max()),
          Value(std::numeric_limits<double>::infinity()), Value()}},
        {"je",
         FieldType::Currency,
         0,
         {Value(Currency::fromRaw(26750)), Value(Currency::fromRaw(std::numeric_limits<std::int64_t>::min())),
          Value(Currency::fromRaw(std::numeric_limits<std::int64_t>::max())), Value(Currency()), Value()}},
        {"P_StopUse", FieldType::Boolean, 0, {Value(true), Value(false), Value()}},
        {"rq", FieldType::Date, 0, {Value(at(2024, 2, 29)), Value(at(1899, 12, 30)), Value(at(9999, 12, 31)), Value()}},
        {"jrrq",
         FieldType::DateTime,
         0,
         {Value(at(2024, 3, 31, 2, 30, 0)), Value(at(1969, 12, 31, 23, 59, 59, 999)), Value(at(2024, 1, 1, 0, 0, 0, 1)),
          Value()}},
        {"P_Picture", FieldType::Blob, 0, {Value(blob), Value(QByteArray()), Value()}},
        {"ID", FieldType::AutoInc, 0, {Value(1), Value(2147483648LL), Value()}},
    };
}

TEST(PacketCodec, RoundTripOfEveryFieldType)
{
    for (const auto& tc : typeCases()) {
        PacketContent in;
        in.fields.append(FieldDef{QString::fromUtf8(tc.name), tc.type, tc.size});
        in.fields.append(FieldDef{QStringLiteral("备注"), FieldType::String, 20});   // a neighbour column
        // The fixed text after each value shows up a value read with the wrong length, since the
        // neighbour would then start at the wrong byte.
        for (const auto& v : tc.values) in.rows.push_back({v, Value("后")});
        const PacketContent out = PacketCodec::decode(PacketCodec::encode(in));
        SCOPED_TRACE(tc.name);
        expectSameContent(in, out);
    }
}

TEST(PacketCodec, RoundTripOfAllTypesInOneRowKeepsFloatBitsAndNullPlacement)
{
    PacketContent in;
    const auto cases = typeCases();
    for (const auto& tc : cases) in.fields.append(FieldDef{QString::fromUtf8(tc.name), tc.type, tc.size});
    // Row r takes value r of each column (cycling), so nulls fall in different bitmap bits.
    for (std::size_t r = 0; r < 6; ++r) {
        std::vector<Value> row;
        // row.size() is the index of the column being filled, so each column starts one value
        // further on. Row 0 has nulls in columns 0, 1, 2, 5 and 11, row 1 in columns 3, 7 and 10.
        // Six rows are enough to reach every value, the longest list being the six of the Float
        // column.
        for (const auto& tc : cases) row.push_back(tc.values[(r + row.size()) % tc.values.size()]);
        in.rows.push_back(std::move(row));
    }
    const PacketContent out = PacketCodec::decode(PacketCodec::encode(in));
    expectSameContent(in, out);
    // -0.0 == 0.0 holds in C++, so the comparison above would miss a lost sign; the sign bits are
    // compared separately. getIf gives nullptr for the null cells, which are skipped.
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        const auto* a = in.rows[r][5].getIf<double>();
        const auto* b = out.rows[r][5].getIf<double>();
        if (a && b) {
            EXPECT_EQ(std::signbit(*a), std::signbit(*b));
        }
    }
    // NaN does not equal itself; check it on its own.
    PacketContent nan;
    nan.fields.append(FieldDef{"f", FieldType::Float, 0});
    nan.rows.push_back({Value(std::nan(""))});
    // getIf points into the decoded temporary, which lives until the end of this expression, so
    // the pointer must be used here and not kept.
    EXPECT_TRUE(std::isnan(*PacketCodec::decode(PacketCodec::encode(nan)).rows[0][0].getIf<double>()));
}

// Rows built one at a time give the very bytes of encoding them at once, for no rows, a few,
// and a count past one byte of varint (where the rows are moved up against the count).
TEST(PacketCodec, BuilderGivesTheBytesOfEncode)
{
    const auto cases = typeCases();
    // As a varint, 3 takes one byte and 200 takes two (0xc8 0x01), the limit for one byte being
    // 127.
    for (const std::size_t rowCount : {std::size_t(0), std::size_t(3), std::size_t(200)}) {
        PacketContent in;
        for (const auto& tc : cases) in.fields.append(FieldDef{QString::fromUtf8(tc.name), tc.type, tc.size});
        PacketBuilder b(in.fields);
        for (std::size_t r = 0; r < rowCount; ++r) {
            std::vector<Value> row;
            for (const auto& tc : cases) row.push_back(tc.values[(r + row.size()) % tc.values.size()]);
            // addRow gets a bare pointer with no count, so the row must already hold one value per
            // field. It also has to come before the move below, which gives the row's storage
            // away.
            b.addRow(row.data());
            in.rows.push_back(std::move(row));
        }
        EXPECT_EQ(b.rowCount(), qint64(rowCount));
        EXPECT_EQ(b.finish(), PacketCodec::encode(in)) << rowCount << " rows";
    }
}

TEST(PacketCodec, DefinitionsOnlyAndEmptyPackets)
{
    PacketContent defsOnly;
    defsOnly.fields = {{"C_ID", FieldType::String, 20}, {"C_Money", FieldType::Currency, 0}};
    const QByteArray p = PacketCodec::encode(defsOnly);
    EXPECT_TRUE(PacketCodec::looksLikePacket(p));
    const auto out = PacketCodec::decode(p);
    EXPECT_EQ(out.fields, defsOnly.fields);
    EXPECT_TRUE(out.rows.empty());

    // No fields and no rows is still a valid packet, unlike a row count of 1 without fields, which
    // the crafted cases expect to be refused.
    const auto none = PacketCodec::decode(PacketCodec::encode(PacketContent{}));
    EXPECT_TRUE(none.fields.isEmpty());
    EXPECT_TRUE(none.rows.empty());
}

TEST(PacketCodec, ValuesOfAnotherKindAreWrittenAsTheFieldsType)
{
    PacketContent in;
    in.fields = {{"sl", FieldType::Integer, 0},
                 {"je", FieldType::Currency, 0},
                 {"rq", FieldType::Date, 0},
                 {"mc", FieldType::String, 10}};
    in.rows.push_back({Value("12"), Value(2.675), Value(at(2024, 3, 5, 10, 30)), Value(42)});
    in.rows.push_back({Value(), Value(), Value(QDateTime()), Value()});   // an invalid date goes as null
    const auto out = PacketCodec::decode(PacketCodec::encode(in));
    // The expected values are of the field's kind, so these checks show that text "12" became an
    // integer and 2.675 became money, 26750 ten-thousandths, not merely that they print alike.
    EXPECT_EQ(out.rows[0][0], Value(12));
    EXPECT_EQ(out.rows[0][1], Value(Currency::fromRaw(26750)));
    EXPECT_EQ(out.rows[0][2], Value(at(2024, 3, 5)));   // a Date field carries no time
    EXPECT_EQ(out.rows[0][3], Value("42"));
    EXPECT_TRUE(out.rows[1][2].isNull());
}

TEST(PacketCodec, RowOfTheWrongWidthIsRefused)
{
    PacketContent in;
    in.fields = {{"a", FieldType::Integer, 0}, {"b", FieldType::Integer, 0}};
    // One value for two fields: encode must throw rather than fill the gap with a null.
    in.rows.push_back({Value(1)});
    EXPECT_THROW(PacketCodec::encode(in), PacketError);
}

// Small enough to damage at each byte in turn, yet it mixes text, numbers and a date, and its
// second row has nulls in sl and rq.
PacketContent smallContent()
{
    PacketContent c;
    c.fields = {{"P_ID", FieldType::String, 20},
                {"sl", FieldType::Float, 0},
                {"je", FieldType::Currency, 0},
                {"ok", FieldType::Boolean, 0},
                {"rq", FieldType::Date, 0}};
    c.rows.push_back({Value("A001"), Value(2.5), Value(Currency::fromRaw(123400)), Value(true), Value(at(2024, 1, 2))});
    c.rows.push_back({Value("主板"), Value(), Value(Currency::fromRaw(-5)), Value(false), Value()});
    return c;
}

TEST(PacketCodec, EveryTruncationFails)
{
    const QByteArray good = PacketCodec::encode(smallContent());
    // Starts at 0, so the cuts cover the empty array, a partial header and a payload shorter than
    // its stated length.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_THROW(PacketCodec::decode(good.left(n)), PacketError) << "cut at " << n;
    // ...and so does one byte too many.
    EXPECT_THROW(PacketCodec::decode(good + 'x'), PacketError);
}

TEST(PacketCodec, EveryFlippedByteFails)
{
    const QByteArray good = PacketCodec::encode(smallContent());
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (int bit : {0, 3, 7}) {
            QByteArray bad = good;
            // The masks are 1, 8 and 128. On the version byte, which is 1, they give 0, 9 and 129,
            // so a lower version number must be refused as well as higher ones.
            bad[i] = char(bad[i] ^ (1 << bit));
            EXPECT_THROW(PacketCodec::decode(bad), PacketError) << "byte " << i << " bit " << bit;
        }
    }
}

// Damage that the checksum does not see (the packet is sealed again afterwards) must still be
// caught by the parser or decode to something well formed; never a crash or a read past the end.
TEST(PacketCodec, SeededCorruptionBehindAValidChecksum)
{
    // The fixed seed makes a failure repeatable. The standard defines mt19937's output exactly,
    // and plain remainders are used because the library's distributions may differ between
    // implementations.
    std::mt19937 rng(20240531);
    const QByteArray good = PacketCodec::encode(smallContent());
    const qsizetype payload = good.size() - PacketCodec::HeaderSize;
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bad = good;
        const int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k) {
            // The header is left alone, since reseal reads the version and flags from it. A random
            // byte may equal the one it replaces, so a round can leave the packet intact, and
            // decoding without an error is an accepted outcome.
            const qsizetype i = PacketCodec::HeaderSize + qsizetype(rng() % std::uint32_t(payload));
            bad[i] = char(rng());
        }
        // About one round in four also cuts the payload, to between 0 and payload - 1 bytes, never
        // into the header.
        if (rng() % 4 == 0) bad.truncate(PacketCodec::HeaderSize + qsizetype(rng() % std::uint32_t(payload)));
        try {
            const PacketContent c = PacketCodec::decode(reseal(bad));
            for (const auto& row : c.rows) ASSERT_EQ(qsizetype(row.size()), c.fields.size());
            PacketCodec::decode(PacketCodec::encode(c));   // what decodes must encode again
        } catch (const PacketError&) {
            ++refused;
        }
    }
    // Guards the loop itself: with no refusals at all, the damage would not be reaching the
    // parser's checks.
    EXPECT_GT(refused, 0);

    // Random garbage, sealed as a payload.
    for (int round = 0; round < 5000; ++round) {
        QByteArray junk;
        const int n = int(rng() % 64);
        for (int k = 0; k < n; ++k) junk.append(char(rng()));
        try {
            PacketCodec::decode(seal(junk));
        } catch (const PacketError&) {}
    }
}

TEST(PacketCodec, CraftedDamageNamesTheFault)
{
    // A payload is the field count, then name length, name, type and size for each field, then the
    // row count and, for each row, a null bitmap and the values. So {1, 1, 'a', 8, 0, 1, 0, 2} is
    // one boolean field "a" of size 0 and one row with nothing null, whose value byte 2 is neither
    // false nor true.
    struct Case {
        const char* what;
        QByteArray packet;
        // A fragment to be found within the exception's text, so the rest of the wording can
        // change freely.
        const char* message;
    } cases[] = {
        {"not a packet", QByteArray("PK\x03\x04 a zip file"), "Not a data packet"},
        {"empty", QByteArray(), "Not a data packet"},
        {"header cut", QByteArray("QMDP\x01", 5), "truncated"},
        {"newer version", seal(bytes({0, 0}), 2), "version 2"},
        {"unknown flags", seal(bytes({0, 0}), 1, 1), "flags"},
        {"field count beyond the bytes", seal(bytes({0xff, 0xff, 0xff, 0xff, 0x0f})), "field count"},
        {"name longer than the packet", seal(bytes({1, 100, 'a', 1, 0, 0})), "field name"},
        {"unknown type", seal(bytes({1, 1, 'a', 99, 0, 0})), "unknown field type"},
        {"row count beyond the bytes", seal(bytes({1, 1, 'a', 4, 0, 0xff, 0xff, 0x03})), "row count"},
        {"rows without fields", seal(bytes({0, 1})), "row count"},
        {"text longer than the packet", seal(bytes({1, 1, 'a', 1, 0, 1, 0, 50, 'x'})), "text longer"},
        {"boolean of 2", seal(bytes({1, 1, 'a', 8, 0, 1, 0, 2})), "boolean"},
        {"padding bits of the bitmap set", seal(bytes({1, 1, 'a', 4, 0, 1, 0x80, 2})), "bitmap"},
        {"varint of eleven bytes",
         seal(bytes({1, 1, 'a', 4, 0, 1, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01})),
         "bad integer"},
        {"float cut short", seal(bytes({1, 1, 'a', 6, 0, 1, 0, 1, 2, 3})), "float"},
        {"small integer out of range", seal(bytes({1, 1, 'a', 5, 0, 1, 0, 0x80, 0x80, 0x04})), "small integer"},
        {"date out of range", seal(bytes({1, 1, 'a', 9, 0, 1, 0, 0xff, 0xff, 0xff, 0xff, 0x0f})), "date out of range"},
        {"bytes after the rows", seal(bytes({1, 1, 'a', 4, 0, 1, 0, 2, 9})), "after the last row"},
    };
    for (const auto& c : cases) {
        try {
            PacketCodec::decode(c.packet);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const PacketError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // The same bytes, well formed, decode: the cases above fail for the reason they name.
    const auto ok = PacketCodec::decode(seal(bytes({1, 1, 'a', 8, 0, 1, 0, 1})));
    // Must stop the test on failure, because the next line reads rows[0].
    ASSERT_EQ(ok.rows.size(), 1u);
    EXPECT_EQ(ok.rows[0][0], Value(true));
}

TEST(PacketCodec, LooksLikePacket)
{
    EXPECT_TRUE(PacketCodec::looksLikePacket(PacketCodec::encode(smallContent())));
    // The four magic bytes alone are not enough, nor are they with a version byte of 2 after them.
    EXPECT_FALSE(PacketCodec::looksLikePacket(QByteArray("QMDP")));
    EXPECT_FALSE(PacketCodec::looksLikePacket(QByteArray("QMDP\x02", 5)));
    EXPECT_FALSE(PacketCodec::looksLikePacket(QByteArray("select * from Users")));
}

}   // namespace
