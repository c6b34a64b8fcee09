#include "core/util/PYIndexUnit.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(PYIndexUnit, InitialsOfWholeTexts)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("电脑"), QStringLiteral("dn")},
        {QStringLiteral("中国人民银行"), QStringLiteral("zgrmyx")},
        {QStringLiteral("一丁万"), QStringLiteral("ydw")},
        {QStringLiteral("ABC-123 内存"), QStringLiteral("ABC-123 nc")},
        {QStringLiteral("电脑，内存"), QStringLiteral("dn，nc")},        // full-width comma kept
        {QStringLiteral("Ｕ盘"), QStringLiteral("Ｕp")},                 // full-width letter kept
        {QStringLiteral("Café 长城"), QStringLiteral("Café cc")},        // Latin-1 letter kept
        {QStringLiteral("㐀鿦"), QStringLiteral("㐀鿦")},            // ideographs outside the table
        {QString::fromUtf8("\xF0\xA0\x80\x80") + QStringLiteral("重"),   // U+20000, a surrogate pair
         QString::fromUtf8("\xF0\xA0\x80\x80") + QStringLiteral("z")},
        {QString(), QString()},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(GetStrPYIndex(text), want) << text.toStdString();
}

TEST(PYIndexUnit, FirstCharacterWithOrWithoutAlternatives)
{
    struct Case {
        QString text;
        bool onlyFirst;
        QString want;
    };
    const Case cases[] = {
        {QStringLiteral("行"), false, QStringLiteral("xh")},
        {QStringLiteral("行"), true, QStringLiteral("x")},
        {QStringLiteral("行业"), false, QStringLiteral("xh")},
        {QStringLiteral("ABC电脑"), false, QStringLiteral("ABC电脑")},
        {QStringLiteral("，电脑"), true, QStringLiteral("，电脑")},
        {QString(), false, QString()},
        // Slots whose order the shops rely on.
        {QStringLiteral("一"), false, QStringLiteral("y")},
        {QStringLiteral("丁"), false, QStringLiteral("dz")},
        {QStringLiteral("丂"), false, QStringLiteral("k")},
        {QStringLiteral("七"), false, QStringLiteral("q")},
        {QStringLiteral("万"), false, QStringLiteral("wm")},
        {QStringLiteral("中"), false, QStringLiteral("z")},
        {QStringLiteral("国"), false, QStringLiteral("g")},
        {QStringLiteral("人"), false, QStringLiteral("r")},
        {QStringLiteral("电"), false, QStringLiteral("d")},
        {QStringLiteral("脑"), false, QStringLiteral("n")},
        {QStringLiteral("长"), false, QStringLiteral("cz")},
        {QStringLiteral("重"), false, QStringLiteral("zc")},
        {QStringLiteral("乐"), false, QStringLiteral("ly")},
        {QStringLiteral("龥"), false, QStringLiteral("y")},   // the last slot, U+9FA5
        // Everyday characters with readings of different initials, most common first.
        {QStringLiteral("单"), false, QStringLiteral("dcs")},   // dān, chán, shàn
        {QStringLiteral("便"), false, QStringLiteral("bp")},    // biàn, pián (便宜)
        {QStringLiteral("给"), false, QStringLiteral("gj")},    // gěi, then jǐ (给予)
        {QStringLiteral("调"), false, QStringLiteral("dt")},    // diào, tiáo
        {QStringLiteral("会"), false, QStringLiteral("hk")},    // huì, then kuài (会计)
        {QStringLiteral("差"), false, QStringLiteral("cj")},    // chà, chā, cī, then jiē
        {QStringLiteral("种"), false, QStringLiteral("zc")},    // zhǒng, then the surname chóng
        {QStringLiteral("率"), false, QStringLiteral("ls")},    // lǜ, then shuài
        {QStringLiteral("解"), false, QStringLiteral("jx")},    // jiě, then xiè
        {QStringLiteral("否"), false, QStringLiteral("fp")},    // fǒu, then pǐ
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPYIndex(c.text, c.onlyFirst), c.want) << c.text.toStdString() << " " << c.onlyFirst;
}

// Every slot of the table: one to three distinct initials, never i, u or v, and the first
// initial is what the whole-text conversion uses.
TEST(PYIndexUnit, EveryTableSlotIsWellFormed)
{
    int withTwoOrMore = 0;
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const QString ch(QChar{c});
        const QString all = GetPYIndex(ch, false);
        ASSERT_GE(all.size(), 1) << int(c);
        ASSERT_LE(all.size(), 3) << int(c);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const char16_t l = all[i].unicode();
            ASSERT_TRUE(l >= u'a' && l <= u'z' && l != u'i' && l != u'u' && l != u'v') << int(c);
            ASSERT_EQ(all.indexOf(all[i]), i) << int(c);   // no repeated initial
        }
        ASSERT_EQ(GetPYIndex(ch, true), all.left(1)) << int(c);
        ASSERT_EQ(GetStrPYIndex(ch), all.left(1)) << int(c);
        if (all.size() > 1) ++withTwoOrMore;
    }
    // Most characters have one reading; a table shifted by a slot or padded wrongly would
    // not keep this proportion.
    EXPECT_GT(withTwoOrMore, 300);
    EXPECT_LT(withTwoOrMore, 1500);
}
