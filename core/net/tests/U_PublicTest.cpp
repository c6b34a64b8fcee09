#include "core/net/U_Public.h"
#include <gtest/gtest.h>

using namespace qm;

TEST(PosExTest, PositionOfTheNthOccurrence)
{
    struct Case {
        const char* sub;
        const char* text;
        int times;
        int expected;
    };
    const Case cases[] = {
        {";", "a;b;c;d", 1, 2},
        {";", "a;b;c;d", 2, 4},
        {";", "a;b;c;d", 3, 6},
        {";", "a;b;c;d", 5, 6},      // fewer than asked: the last one found
        {";", "abcdefg", 1, 0},
        {";", "abcdefg", 3, 0},
        {";", "a;b", 0, 0},
        {";", "", 1, 0},
        {";;", "x;;;;y", 2, 3},      // the next search starts right after the match's first character
        {"收入", "费用;收入;其他收入", 2, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosEx(QString::fromUtf8(c.sub), QString::fromUtf8(c.text), c.times), c.expected)
            << c.sub << " in " << c.text << " x" << c.times;
}
