/*
 * Checks the GBK conversions against known byte sequences, damaged input and concurrent use.
 * Tables pair an input with its exact result, covering encoding, decoding, width, truncation and
 * UTF-8 validation. The last test runs the converters on several threads, because each thread
 * keeps its own pair and reuses it between calls.
 */
#include "platform/encoding/Gbk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace qm;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(Gbk, ChineseSentenceRoundTrips)
{
    const QString sentence = u("联想电脑（含17寸显示器）销售单：数量 2，单价 ￥3999.50，€ 备注");
    const QByteArray bytes = gbk::encode(sentence);
    // IniFile picks a file's encoding with this check, so GBK text that passed as UTF-8 would be
    // read as garbage.
    EXPECT_FALSE(gbk::isValidUtf8(bytes));
    EXPECT_TRUE(gbk::isValidGbk(bytes));
    EXPECT_EQ(gbk::decode(bytes), sentence);
}

TEST(Gbk, KnownCodes)
{
    struct Case {
        const char* text;
        QByteArray gbk;
    };
    const Case cases[] = {
        {"中文", QByteArray("\xD6\xD0\xCE\xC4")},
        {"会员充值", QByteArray("\xBB\xE1\xD4\xB1\xB3\xE4\xD6\xB5")},
        {"A1 ", QByteArray("A1 ")},
        {"€", QByteArray("\x80")},   // the one single-byte character above ASCII
        {"", QByteArray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk::encode(u(c.text)), c.gbk) << c.text;
        EXPECT_EQ(gbk::decode(c.gbk), u(c.text)) << c.text;
    }
}

TEST(Gbk, UnmappableCharactersBecomeOneQuestionMarkEach)
{
    // The text is a QString rather than a UTF-8 literal because a lone surrogate has no valid
    // UTF-8 form.
    struct Case {
        QString text;
        QByteArray gbk;
    };
    const Case cases[] = {
        {u("a😀b"), "a?b"},   // outside the BMP: a surrogate pair, still one '?'
        {u("价😀😀格"), "\xBC\xDB??\xB8\xF1"},
        {QString(QChar(0xD800)) + u("x"), "?x"},   // a lone surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(gbk::encode(c.text), c.gbk) << c.text.toStdString();
}

TEST(Gbk, InvalidSequencesDecodeToReplacementWithoutLosingTheRest)
{
    const QString r(QChar(0xFFFD));
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Literals are split after an escape such as \xD6 because the hex digits that follow would
    // otherwise join it. In the second row '0' is 0x30, below the lowest trail byte 0x40, so only
    // the lead is dropped and "0a" survives.
    const Case cases[] = {
        {"ab\xD6", u("ab") + r},   // cut inside a pair
        {"\xD6"
         "0a",
         r + u("0a")},   // lead byte before a byte that cannot trail
        {"\xFF"
         "a",
         r + u("a")},
        {"\xD6\xD0\xFF\xCE\xC4", u("中") + r + u("文")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk::decode(c.bytes), c.text) << c.bytes.toHex().toStdString();
        EXPECT_FALSE(gbk::isValidGbk(c.bytes)) << c.bytes.toHex().toStdString();
    }
}

TEST(Gbk, ByteWidth)
{
    // An unmappable character counts as the single '?' it turns into, hence width 1 for the emoji.
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"中a", 3}, {"", 0},  {"abc", 3}, {"商品编码", 8}, {"１２", 4},   // full-width digits are 2
        {"€", 1},   {"😀", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(gbk::byteWidth(u(c.text)), c.width) << c.text;
}

TEST(Gbk, LeftBytesNeverSplitsACharacter)
{
    // With "中文" and a limit of 3, the first character uses 2 bytes and the second would reach 4,
    // so only the first is kept. The result is a piece of the original text: the emoji costs 1
    // byte but is returned as itself.
    struct Case {
        const char* text;
        int max;
        const char* left;
    };
    const Case cases[] = {
        {"中a文", 3, "中a"}, {"中文", 3, "中"}, {"中文", 1, ""}, {"ab", 5, "ab"}, {"ab", 0, ""}, {"a😀b", 2, "a😀"},
    };
    for (const Case& c : cases) EXPECT_EQ(gbk::leftBytes(u(c.text), c.max), u(c.left)) << c.text << " " << c.max;
}

TEST(Gbk, Utf8Validation)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    // Decoding the bytes shows why a row fails: ED A0 80 gives U+D800, F4 90 80 80 gives U+110000,
    // and E0 80 AF gives 0x2F, which fits in one byte. In the GBK row D6 is a possible two-byte
    // lead, but D0 is no continuation byte.
    const Case cases[] = {
        {"plain ascii", true},
        {u("中文€😀").toUtf8(), true},
        {"", true},
        {"\xC0\xAF", false},           // overlong '/'
        {"\xE0\x80\xAF", false},       // overlong, three bytes
        {"\xED\xA0\x80", false},       // a surrogate
        {"\xF4\x90\x80\x80", false},   // above U+10FFFF
        {"\xE4\xB8", false},           // cut short
        {"\x80", false},               // continuation without lead
        {"\xD6\xD0\xCE\xC4", false},   // GBK "中文"
    };
    for (const Case& c : cases) EXPECT_EQ(gbk::isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}

TEST(Gbk, ConvertsOnSeveralThreadsAtOnce)
{
    // Must contain non-ASCII characters: pure ASCII returns early and never reaches the
    // converters.
    const QString text = u("收银台打印小票：商品名称 数量 金额");
    // Ends in a two-byte character, so cutting off one byte below leaves a lone lead byte.
    const QByteArray expected = gbk::encode(text);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // The truncated tail leaves a converter mid-sequence; the next call must not
                // inherit that state.
                gbk::decode(expected.left(expected.size() - 1));
                if (gbk::encode(text) != expected || gbk::decode(expected) != text) ++failures;
            }
        });
    // The threads use this function's locals by reference, so they must finish before the count is
    // read and the locals go away.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}   // namespace
