/*
 * Checks the ASCII-only case helpers on single bytes, on 16-bit code units and on whole texts. The
 * tables hold the letters at the edges of their ranges, the characters just outside them, and
 * bytes above 127 that must never change. Each text comparison is tried both ways round, so a
 * comparison that only stops at the end of one text cannot pass.
 */
#include "platform/asciicase.h"

#include <gtest/gtest.h>

namespace {

// The neighbours of the letters differ from them by the same 32 as the other case: a fold
// that only sets or clears that bit would pair them.
TEST(AsciiCase, OnlyTheLettersChangeTheirNeighboursAndOtherBytesStay) {
    struct Case {
        char In, Lower, Upper;
    };
    // With a signed char, the bytes above 127 at the end of this table are negative values, and
    // they still have to come back unchanged from both folds.
    for (Case C : {Case{'A', 'a', 'A'},
                   {'Z', 'z', 'Z'},
                   {'a', 'a', 'A'},
                   {'z', 'z', 'Z'},
                   {'m', 'm', 'M'},
                   {'@', '@', '@'},
                   {'[', '[', '['},
                   {'`', '`', '`'},
                   {'{', '{', '{'},
                   {'5', '5', '5'},
                   {'\xC9', '\xC9', '\xC9'},
                   {'\xE9', '\xE9', '\xE9'},
                   {'\xFF', '\xFF', '\xFF'}}) {
        EXPECT_EQ(platform::AsciiLower(C.In), C.Lower) << static_cast<int>(C.In);
        EXPECT_EQ(platform::AsciiUpper(C.In), C.Upper) << static_cast<int>(C.In);
    }
}

TEST(AsciiCase, WideCodeUnitsFollowTheSameRule) {
    EXPECT_EQ(platform::AsciiUpper(u'q'), u'Q');
    EXPECT_EQ(platform::AsciiUpper(u'\u00E9'), u'\u00E9');
    // This unit's low byte is 'q', but the unit as a whole is not a letter, so the check must look
    // at the whole unit and not only its low byte.
    EXPECT_EQ(platform::AsciiUpper(static_cast<char16_t>(u'q' + 0x100)), u'q' + 0x100)
        << "only the code units of the letters themselves";
    // U+0130 is an upper-case letter outside ASCII, so the ASCII fold must leave it as it is.
    EXPECT_EQ(platform::AsciiLower(u'\u0130'), u'\u0130');
}

TEST(AsciiCase, TextsAreTheSameButForTheCaseOfTheirLetters) {
    struct Case {
        const char *A, *B;
        bool Same;
    };
    // Texts of different lengths are never the same, even when one begins the other. Bytes above
    // 127 differ even where they look like case pairs, since only ASCII letters fold.
    for (Case C : {Case{"Kisworth", "KISWORTH", true},
                   {"UseFile", "usefile", true},
                   {"", "", true},
                   {"list.EVT", "LIST.evt", true},
                   {"abc", "abd", false},
                   {"abc", "abcd", false},
                   {"abc", "ab", false},
                   {"[x]", "{X}", false},
                   {"@", "`", false},
                   {"\xC9t\xC9", "\xE9T\xE9", false}}) {
        EXPECT_EQ(platform::SameAsciiText(C.A, C.B), C.Same) << C.A << " / " << C.B;
        // Reversed, to catch a comparison that only checks for the end of its first argument.
        EXPECT_EQ(platform::SameAsciiText(C.B, C.A), C.Same) << C.B << " / " << C.A;
    }
}

} // namespace
