// The harness's own words, on which every comparison's failure relies:
// where two outputs part (counted from 1, as cmp counts, for bytes and
// lines alike), and what a program wrote last.
#include <string>

#include <gtest/gtest.h>

#include "difference.h"

TEST(FirstDifference, NamesTheByteAndTheLineOfEachAndBothSizes)
{
    const struct {
        std::string got, expected, says;
    } cases[] = {
        {"same\n", "same\n", ""},
        {"abc\ndef\nghi\n", "abc\ndxf\nghi\n",
         "first difference at byte 6, line 2 (both counted from 1):\n"
         "  expected: \"dxf\\n\"\n"
         "  got:      \"def\\n\"\n"
         "  (12 bytes, expected 12)\n"},
        {"ab", "abc\n",
         "first difference at byte 3, line 1 (both counted from 1):\n"
         "  expected: \"abc\\n\"\n"
         "  got:      \"ab\"\n"
         "  (2 bytes, expected 4)\n"},
        {"x\n\xb3\xe2\n", "x\n\n",
         "first difference at byte 3, line 2 (both counted from 1):\n"
         "  expected: \"\\n\"\n"
         "  got:      \"\\xb3\\xe2\\n\"\n"
         "  (5 bytes, expected 3)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_difference(c.got, c.expected), c.says);
    }
}

TEST(TailOf, TheLastLineOrALinesWorth)
{
    EXPECT_EQ(tail_of(""), "");
    EXPECT_EQ(tail_of("one\ntwo\n"), "two\\n");
    EXPECT_EQ(tail_of("one\ntwo"), "two");
    EXPECT_EQ(tail_of(std::string(100, 'x')), std::string(80, 'x'));
}
