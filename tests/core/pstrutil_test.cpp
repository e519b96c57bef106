/*
 * Checks the string helpers against fixed inputs and expected outputs, one test per group of
 * helpers. The cases pin the rules that matter to callers: only spaces count as blanks, any
 * non-letter starts a new word for proper casing, and padding never shortens a text, whatever the
 * width.
 */
#include "core/pstrutil.h"

#include <gtest/gtest.h>

namespace {

using namespace Pstrutil;

TEST(Pstrutil, Trims) {
    EXPECT_EQ(TrimBoth("  a b  "), "a b");
    EXPECT_EQ(TrimBoth("    "), "");
    EXPECT_EQ(TrimBoth(""), "");
    // A tab is not a blank here, so a string of tabs comes back whole, unlike the string of spaces
    // above it.
    EXPECT_EQ(TrimBoth("\t\t"), "\t\t") << "only blanks are trimmed";
    EXPECT_EQ(TrimRightCh("x--", '-'), "x");
    EXPECT_EQ(TrimRightCh("-x", '-'), "-x");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
}

TEST(Pstrutil, RemoveAndDigits) {
    EXPECT_EQ(RemoveCh("1 9 9 6", ' '), "1996");
    EXPECT_EQ(RemoveCh("aaa", 'a'), "");
    EXPECT_EQ(RemoveCh("", 'a'), "");
    // The empty string is not all digits, and neither is a text with a sign or a space anywhere in
    // it.
    for (const char *No : {"", "-1", "+5", " 1996", "19 6"})
        EXPECT_FALSE(IsAllDigits(No)) << No;
    for (const char *Yes : {"0", "1996"})
        EXPECT_TRUE(IsAllDigits(Yes)) << Yes;
}

TEST(Pstrutil, ProperCaseStartsAWordAfterEveryNonLetter) {
    struct Case {
        const char *In, *Out;
    };
    // Digits end a word too, so "2nd" becomes "2Nd". Bytes above 127 are neither changed nor
    // counted as letters, so the t after the first such byte is capitalised.
    for (Case C : {Case{"hello WORLD", "Hello World"},
                   {"jack-in-the-box", "Jack-In-The-Box"},
                   {"sHOUT", "Shout"},
                   {"2nd place", "2Nd Place"},
                   {"\xE9t\xC9", "\xE9T\xC9"}})
        EXPECT_EQ(ProperCase(C.In), C.Out) << C.In;
    EXPECT_EQ(LowerCh('Q'), 'q');
    EXPECT_EQ(LowerCh('['), '[');
}

TEST(Pstrutil, PaddingNeverCuts) {
    EXPECT_EQ(PadLeft("5", 2), " 5");
    EXPECT_EQ(PadLeft("12", 2), "12");
    EXPECT_EQ(PadLeft("123", 2), "123");
    EXPECT_EQ(PadRight("May", 9), "May      ");
    EXPECT_EQ(PadRight("September", 9), "September");
    EXPECT_EQ(PadLeftCh("7", 3, '0'), "007");
    // A width of zero or below, down to INT32_MIN, leaves the text as it is instead of cutting it
    // or failing.
    for (int32_t Length : {0, -1, INT32_MIN}) {
        EXPECT_EQ(PadLeft("ab", Length), "ab");
        EXPECT_EQ(PadRight("ab", Length), "ab");
    }
}

} // namespace
