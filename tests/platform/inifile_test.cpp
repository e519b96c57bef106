/*
 * Checks the INI reader and writer against files written directly to disk and read back byte for
 * byte. The fixture gives each test a temporary folder and a path in it, and ExpectRefused checks
 * that a write throws EIniFileError with the expected message. The tests cover how lines,
 * sections, keys, values and numbers are parsed. They check that writes change only their own
 * lines and keep each line's ending, and that batches replace the file once. They also cover
 * refusals of bad names and unwritable files, and noticing changes made by other writers. Inode
 * numbers show whether a file was replaced or left alone.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "peakmemory.h"
#include "testutil.h"

namespace fs = std::filesystem;
using platform::EIniFileError;
using platform::TIniFile;
using testutil::ReadFile;
using testutil::WriteFile;

namespace {

// No test file holds this value, so reading it back shows that the key was not found.
const char *const Default = "<default>";

// Gives the file's inode number, so a change shows that the file was replaced as a whole rather
// than rewritten. If stat fails, the zeroed Info gives 0.
ino_t InodeOf(const std::string &Path) {
    struct stat Info {};
    ::stat(Path.c_str(), &Info);
    return Info.st_ino;
}

using testutil::Entries;

class IniFileTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    // Dir is declared first because members are set up in declaration order, and Path is built
    // from Dir.
    std::string Path = Dir.File("test.ini");

    // Why: what the refusal says after the file's name.
    void ExpectRefused(const std::function<void()> &Write, const std::string &Why = "") {
        // The message must be "Unable to write to " followed by the file's full name and then Why.
        // An exception of any other type passes through and fails the test.
        try {
            Write();
            // Reached only when Write returned without throwing.
            ADD_FAILURE() << "write was not refused";
        } catch (const EIniFileError &Error) {
            EXPECT_EQ(std::string(Error.what()), "Unable to write to " + Path + Why);
        }
    }
};

TEST_F(IniFileTest, ReadsValuesByNameIgnoringCaseFirstOneWinning) {
    const std::string Long(5000, 'x');
    WriteFile(Path, "; comment=1\n"
                    "pre=before any section\n"
                    "[Main]\n"
                    "Name=plain\n"
                    "  Spaced  =   blanks around   \n"
                    "Tabs=\tvalue\t\n"
                    "DQ=\"quoted\"\n"
                    "SQ='single'\n"
                    "Mixed=\"mixed'\n"
                    "Lone=\"\n"
                    "Inner=\"a\"b\"\n"
                    "Eq=a=b=c\n"
                    "Empty=\n"
                    "dup=first\n"
                    "DUP=second\n"
                    ";hidden=comment\n"
                    "NoEquals\n"
                    "[ main ]\n"
                    "Name=second section\n"
                    "Only=in second\n"
                    "[CRLF]\r\n"
                    "Key=crlf value\r\n"
                    "Quoted=\" padded \" \r\n"
                    "[Long]\n"
                    "Value=" +
                        Long +
                        "\n"
                        "[Last] trailing text\n"
                        "NoNewline=end");
    // Only the first section of a name is searched: [ main ] matches Main once trimmed, yet its
    // keys, Only among them, are not found. Keys before any section belong to none, not to the
    // empty name. Lines starting with ";" and lines without "=" are never keys.
    const struct {
        const char *Section, *Key;
        std::string Expected;
    } Cases[] = {
        {"Main", "Name", "plain"},      {"MAIN", "nAmE", "plain"},
        {" Main ", "\tName ", "plain"}, {"Main", "spaced", "blanks around"},
        {"Main", "Tabs", "value"},      {"Main", "DQ", "quoted"},
        {"Main", "SQ", "single"},       {"Main", "Mixed", "\"mixed'"},
        {"Main", "Lone", "\""},         {"Main", "Inner", "a\"b"},
        {"Main", "Eq", "a=b=c"},        {"Main", "Empty", ""},
        {"Main", "dup", "first"},       {"Main", "hidden", Default},
        {"Main", ";hidden", Default},   {"Main", "NoEquals", Default},
        {"Main", "Only", Default},      {"Main", "Missing", Default},
        {"", "pre", Default},           {"CRLF", "key", "crlf value"},
        {"crlf", "Quoted", " padded "}, {"Long", "Value", Long},
        {"Last", "NoNewline", "end"},   {"Missing", "Name", Default},
    };
    // Blanks and tabs around names and values are trimmed. A value wrapped in one pair of matching
    // quotes then loses them, keeping any blanks inside, while unmatched quotes stay as written. A
    // line ending in CRLF gives no CR to its value, text after a section's closing bracket is
    // ignored, and the last line is read without a newline.
    TIniFile Ini(Path);
    for (const auto &Case : Cases)
        EXPECT_EQ(Ini.ReadString(Case.Section, Case.Key, Default), Case.Expected)
            << "[" << Case.Section << "] " << Case.Key;
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("S", "K", "d"), "d");
    EXPECT_EQ(Ini.ReadInteger("S", "K", 7), 7);
    EXPECT_TRUE(Ini.ReadBool("S", "K", true));
    EXPECT_FALSE(Ini.SectionExists("S"));
    EXPECT_TRUE(Ini.ReadSections().empty());
    // Reading a missing file never creates it.
    EXPECT_FALSE(fs::exists(Path));
}

TEST_F(IniFileTest, ReadsIntegersInDecimalAndHexWithinSigned32Bits) {
    // A sign, leading zeros, "$" or "0x" hex, surrounding blanks and one pair of quotes are
    // accepted. A sign also goes before hex, so -0x80000000 is INT32_MIN, but $80000000 alone is
    // out of range instead of wrapping to a negative number. Any other text, or a number outside
    // 32 signed bits, gives the default.
    const struct {
        const char *Text;
        std::optional<int32_t> Expected;
    } Cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"00012", 12},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"-0x80000000", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {" 42 ", 42},
        {"\"42\"", 42},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"- 5", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"0x1g", std::nullopt},
        {"$80000000", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // One key per case, k0, k1 and so on, so each text is read back by its index.
    std::string Content = "[N]\n";
    for (size_t I = 0; I < std::size(Cases); ++I)
        Content += "k" + std::to_string(I) + "=" + Cases[I].Text + "\n";
    WriteFile(Path, Content);
    TIniFile Ini(Path);
    // The default -99 marks a refused text; no case that parses reads as -99.
    for (size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_EQ(Ini.ReadInteger("N", "k" + std::to_string(I), -99),
                  Cases[I].Expected.value_or(-99))
            << '"' << Cases[I].Text << '"';
}

TEST_F(IniFileTest, ReadsBooleansAsNonZeroIntegers) {
    const struct {
        const char *Text;
        std::optional<bool> Expected;
    } Cases[] = {{"1", true},           {"0", false},           {"-3", true},      {"$0", false},
                 {"yes", std::nullopt}, {"true", std::nullopt}, {"", std::nullopt}};
    std::string Content = "[B]\n";
    for (size_t I = 0; I < std::size(Cases); ++I)
        Content += "k" + std::to_string(I) + "=" + Cases[I].Text + "\n";
    WriteFile(Path, Content);
    TIniFile Ini(Path);
    // Each case is read with both fallbacks, so a refused text can be told from one that parses to
    // the same value.
    for (size_t I = 0; I < std::size(Cases); ++I)
        for (const bool Fallback : {false, true})
            EXPECT_EQ(Ini.ReadBool("B", "k" + std::to_string(I), Fallback),
                      Cases[I].Expected.value_or(Fallback))
                << '"' << Cases[I].Text << '"';
    Ini.WriteBool("B", "on", true);
    Ini.WriteBool("B", "off", false);
    // True and false are written as 1 and 0, one line each, in the order of the calls.
    EXPECT_NE(ReadFile(Path).find("on=1\noff=0\n"), std::string::npos);
}

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLines) {
    WriteFile(Path, "; settings\r\n"
                    "\r\n"
                    "[Colors]\r\n"
                    "Back=white\r\n"
                    "Fore = black\r\n"
                    "\r\n"
                    "[Empty]\n"
                    "; nothing here yet\n"
                    "\n"
                    "[Other]\n"
                    "keep=1\n"
                    "\n"
                    "; trailing comment\n"
                    "[Tail]\n"
                    "last=x");
    TIniFile Ini(Path);
    // Section and key are matched ignoring case. The line is rewritten as Fore=red with the file's
    // own spelling of the key, losing the blanks around "=", and keeps its own CRLF.
    Ini.WriteString("colors", "FORE", "red");
    // A new key goes after the section's last key line, ahead of the blank line that follows it.
    Ini.WriteString("Colors", "Border", "grey");
    // In a section with no keys, the new key goes right after the header, ahead of the comment.
    Ini.WriteInteger("Empty", "Count", -3);
    // Here too the new key goes ahead of the blank line and the comment that close the section.
    Ini.WriteBool("OTHER", "flag", true);
    // The last line had no line end, so it gets one before the new line.
    Ini.WriteString("Tail", "more", "y");
    // A missing section is added at the end of the file, header first.
    Ini.WriteString("New", "k", "v");
    // The second write replaces the line the first one added instead of adding another.
    Ini.WriteString("New", "k", "w");
    // Every added line ends in CRLF, the ending of the file's first line, even in the part of the
    // file that uses LF.
    EXPECT_EQ(ReadFile(Path), "; settings\r\n"
                              "\r\n"
                              "[Colors]\r\n"
                              "Back=white\r\n"
                              "Fore=red\r\n"
                              "Border=grey\r\n"
                              "\r\n"
                              "[Empty]\n"
                              "Count=-3\r\n"
                              "; nothing here yet\n"
                              "\n"
                              "[Other]\n"
                              "keep=1\n"
                              "flag=1\r\n"
                              "\n"
                              "; trailing comment\n"
                              "[Tail]\n"
                              "last=x\r\n"
                              "more=y\r\n"
                              "[New]\r\n"
                              "k=w\r\n");
}

// A CR closing the file reads as a line end, before and after a line is added behind it.
TEST_F(IniFileTest, CarriageReturnAtEndOfFileStaysALineEnd) {
    WriteFile(Path, "[A]\nk=3\r");
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("A", "k", Default), "3");
    Ini.WriteString("B", "k", "4");
    // The closing CR is kept as the end of k=3, so the new section follows it directly, and the
    // added lines take the first line's LF.
    EXPECT_EQ(ReadFile(Path), "[A]\nk=3\r[B]\nk=4\n");
    EXPECT_EQ(Ini.ReadString("A", "k", Default), "3");
    EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
}

// Files from editors of every kind: LF, CRLF, a lone CR, or a mix. Each ends a line, the lines
// that no write touches keep their bytes, line ends included, and the lines a write adds end as
// the first line does, so that a file of one kind stays one.
TEST_F(IniFileTest, LinesEndAtLfCrlfOrALoneCr) {
    const std::vector<std::string> Lines = {"; notes", "[A]", "k=1", "m = 2",
                                            "",        "[B]", "k=3", "; end of B"};
    const struct {
        const char *Name;
        std::vector<std::string> Ends; // one per line
    } Cases[] = {
        {"LF", std::vector<std::string>(Lines.size(), "\n")},
        {"CRLF", std::vector<std::string>(Lines.size(), "\r\n")},
        {"CR", std::vector<std::string>(Lines.size(), "\r")},
        {"mixed", {"\r", "\r\n", "\r", "\n", "\r", "\n", "\r\n", "\r"}},
    };
    for (const auto &Case : Cases) {
        // Added lines are expected to end as the first line does.
        const std::string &Added = Case.Ends[0];
        std::string Content, Expected;
        for (size_t I = 0; I < Lines.size(); ++I) {
            Content += Lines[I] + Case.Ends[I];
            // The changed line takes the added-line ending instead of its own; every other line
            // keeps its end.
            Expected += Lines[I] == "k=1" ? "k=changed" + Added : Lines[I] + Case.Ends[I];
            if (Lines[I] == "k=3")
                Expected += "new=4" + Added;
        }
        // New sections C and D are appended in the order they were written, and the section
        // written whole is appended like the one written key by key.
        Expected += "[C]" + Added + "c=5" + Added + "[D]" + Added + "d=6" + Added;
        WriteFile(Path, Content);
        TIniFile Ini(Path);
        EXPECT_EQ(Ini.ReadString("A", "k", Default), "1") << Case.Name;
        EXPECT_EQ(Ini.ReadString("a", "M", Default), "2") << Case.Name;
        EXPECT_EQ(Ini.ReadString("B", "k", Default), "3") << Case.Name;
        // A comment line is never a key, even when asked for by its whole text.
        EXPECT_EQ(Ini.ReadString("B", "; end of B", Default), Default) << Case.Name;
        EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"A", "B"})) << Case.Name;
        EXPECT_EQ(Ini.ReadSectionKeys("A"), (std::vector<std::string>{"k", "m"})) << Case.Name;
        // All four writes land in one replacement of the file at the end of the batch.
        Ini.Batch([&] {
            Ini.WriteString("A", "k", "changed");
            Ini.WriteString("B", "new", "4");
            Ini.WriteString("C", "c", "5");
            const platform::TIniValue Whole[] = {{"d", "6"}};
            Ini.WriteSection("D", Whole);
        });
        EXPECT_EQ(ReadFile(Path), Expected) << Case.Name;
        // A fresh object parses the bytes on disk anew, so the written file is shown to read back
        // as well.
        EXPECT_EQ(TIniFile(Path).ReadString("B", "k", Default), "3") << Case.Name;
        Ini.EraseSection("A");
        // Erasing A removes its header and every line up to the next section, the blank line
        // included, and leaves the comment above it.
        Expected.erase(Expected.find("[A]"), Expected.find("[B]") - Expected.find("[A]"));
        EXPECT_EQ(ReadFile(Path), Expected) << Case.Name;
    }
    // Without a line end to follow, as in a new file, lines end in LF.
    for (const char *Content : {static_cast<const char *>(nullptr), "", "[A]"}) {
        fs::remove(Path);
        if (Content)
            WriteFile(Path, Content);
        TIniFile Ini(Path);
        Ini.WriteString("B", "k", "1");
        const std::string Before = Content ? Content : "";
        // A last line without an end gets an LF before the new section.
        EXPECT_EQ(ReadFile(Path), Before + (Before.empty() ? "" : "\n") + "[B]\nk=1\n");
    }
}

// Found by the fuzzer: a last line ending in a NUL byte lost its line end to what followed.
// The line end it gets is the file's own.
TEST_F(IniFileTest, ALastLineEndingInAnyByteGetsItsLineEnd) {
    for (const std::string End : {"\n", "\r\n", "\r"})
        for (const std::string &Last :
             {std::string("k=\0", 3), std::string("\0", 1), std::string("k=1\x7f")}) {
            // Each last line, ending in a NUL or in a byte 127, gets the file's line end before
            // the new section, and the added lines end the same way.
            WriteFile(Path, "[A]" + End + Last);
            TIniFile Ini(Path);
            Ini.WriteString("B", "k", "2");
            EXPECT_EQ(ReadFile(Path), "[A]" + End + Last + End + "[B]" + End + "k=2" + End);
            // A new object reads the key back, showing that the new section starts its own line
            // instead of running on from the last one.
            EXPECT_EQ(TIniFile(Path).ReadString("B", "k", Default), "2");
        }
}

// Editors may open a file with a UTF-8 byte-order mark: the first section is found behind it,
// and a save keeps it first and every other byte as before.
TEST_F(IniFileTest, LeadingByteOrderMarkIsPassedOverAndKept) {
    const std::string Mark = "\xEF\xBB\xBF";
    for (const std::string End : {"\n", "\r\n"}) {
        const std::string Rest = "[Item]" + End + "Text=old" + End + "[Other]" + End + "k=1" + End;
        // Blanks between the mark and the first header still let the header be found.
        WriteFile(Path,
                  Mark + "  [January]" + End + "NumberOfItems=1" + End + "1=Item" + End + Rest);
        TIniFile Ini(Path);
        EXPECT_EQ(Ini.ReadInteger("january", "NumberOfItems", 0), 1);
        EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"January", "Item", "Other"}));
        Ini.Batch([&] {
            Ini.EraseSection("January");
            Ini.WriteInteger("January", "NumberOfItems", 2);
        });
        // Erasing January removes its line, blanks included, yet the mark stays at the very start,
        // and the section written again goes to the end.
        EXPECT_EQ(ReadFile(Path), Mark + Rest + "[January]" + End + "NumberOfItems=2" + End);
        Ini.WriteString("Item", "Text", "new");
        // A later write elsewhere keeps the mark in front as well.
        EXPECT_EQ(ReadFile(Path), Mark + "[Item]" + End + "Text=new" + End + "[Other]" + End +
                                      "k=1" + End + "[January]" + End + "NumberOfItems=2" + End);
        EXPECT_EQ(TIniFile(Path).ReadSections(),
                  (std::vector<std::string>{"Item", "Other", "January"}));
    }
}

TEST_F(IniFileTest, WriteChangesTheFirstOfDuplicates) {
    WriteFile(Path, "[S]\nk=1\nK=2\n[s]\nk=3\n");
    TIniFile Ini(Path);
    // Only the first k of the first section matching "s" ignoring case changes; the K below it and
    // the later [s] section keep their values.
    Ini.WriteString("s", "k", "new");
    EXPECT_EQ(ReadFile(Path), "[S]\nk=new\nK=2\n[s]\nk=3\n");
}

// Sections long enough to be looked up through an index must behave like short ones.
TEST_F(IniFileTest, LongSectionsKeepFirstWinsAndTakeNewKeys) {
    std::string Content = "[Big]\n";
    for (int I = 1; I <= 40; ++I)
        Content += "Key" + std::to_string(I) + "=" + std::to_string(I) + "\n";
    // KEY5 repeats Key5 in another case after all the others, and reads must still give the first.
    Content += "KEY5=duplicate\n; end\n";
    WriteFile(Path, Content);
    TIniFile Ini(Path);
    Ini.Batch([&] {
        EXPECT_EQ(Ini.ReadString("big", "key5", Default), "5");
        EXPECT_EQ(Ini.ReadString("big", "key41", Default), Default);
        // Added after the section's last key line, ahead of the comment that closes it, and found
        // at once by a read in the same batch.
        Ini.WriteString("Big", "Key41", "41");
        Ini.WriteString("Big", "key5", "five");
        EXPECT_EQ(Ini.ReadString("big", "KEY41", Default), "41");
        EXPECT_EQ(Ini.ReadString("big", "key40", Default), "40");
    });
    std::string Expected = Content;
    // Only the first Key5 changes; 6 is the length of "Key5=5".
    Expected.replace(Expected.find("Key5=5"), 6, "Key5=five");
    Expected.insert(Expected.find("; end"), "Key41=41\n");
    EXPECT_EQ(ReadFile(Path), Expected);
}

// Long sections read key by key find what reading them whole finds: the first line of each
// name, whatever lies between the keys and however the lines end.
TEST_F(IniFileTest, LongSectionsReadKeyByKeyAsWhole) {
    const char *const Ends[] = {"\n", "\r", "\r\n"};
    std::string Content = "[Before]\nKey1=other section\n[Long]\n";
    // Line ends cycle through LF, CR and CRLF by I % 3.
    for (int I = 1; I <= 300; ++I) {
        const std::string End = Ends[I % 3];
        Content += "Key" + std::to_string(I) + " = " + std::to_string(I) + End;
        // Every seventh key is followed by a comment that names the next key, and a blank line, so
        // key-like comments sit between keys: 42 of them, from 7 to 294.
        if (I % 7 == 0)
            Content += ";Key" + std::to_string(I + 1) + "=comment" + End + End;
        // Every eleventh key is followed by a later upper-case copy of key I / 2, which must not
        // win: 27 of them, from 11 to 297, naming keys 5 to 148.
        if (I % 11 == 0)
            Content += "KEY" + std::to_string(I / 2) + "=later duplicate" + End;
    }
    // After 5000 blank lines comes a last key with a quoted value, then a section whose lines all
    // end in a lone CR.
    Content += std::string(5000, '\n') + "Tail=\"after blanks\"\r[After]\rKey2=other\r";
    WriteFile(Path, Content);
    TIniFile Ini(Path);
    // The first value of each name, with names in lower case.
    std::map<std::string, std::string> Whole;
    size_t Lines = 0;
    // Reading the whole section gives every key line, duplicates included, and the first value of
    // each lower-cased name becomes the reference for the lookups below.
    Ini.ReadSection("long", [&](std::string_view Ident, std::string_view Value) {
        std::string Name(Ident);
        std::transform(Name.begin(), Name.end(), Name.begin(), ::tolower);
        Whole.emplace(Name, Value);
        ++Lines;
    });
    // Counts 300 keys, 27 duplicates and Tail; comments and blank lines give nothing.
    EXPECT_EQ(Lines, 300u + 27u + 1u);
    // 300 distinct keys plus tail.
    ASSERT_EQ(Whole.size(), 301u);
    // A second round repeats every lookup, so later reads must agree with the first.
    for (int Round = 0; Round < 2; ++Round) {
        for (int I = 1; I <= 300; ++I) {
            const std::string Key = "key" + std::to_string(I);
            EXPECT_EQ(Ini.ReadString("LONG", Key, Default), std::to_string(I));
            EXPECT_EQ(Ini.ReadString("LONG", Key, Default), Whole[Key]);
        }
        EXPECT_EQ(Ini.ReadString("Long", "tail", Default), "after blanks");
        // Key301 is in no line, and ";Key8" is a comment, not a key.
        EXPECT_EQ(Ini.ReadString("Long", "Key301", Default), Default);
        EXPECT_EQ(Ini.ReadString("Long", ";Key8", Default), Default);
        EXPECT_EQ(Ini.ReadString("After", "Key2", Default), "other");
    }
    Ini.WriteString("Long", "Key150", "changed");
    EXPECT_EQ(Ini.ReadString("Long", "Key150", Default), "changed");
    EXPECT_EQ(Ini.ReadString("Long", "Key151", Default), "151");
    // "Key150 = 150" is 12 characters, and 150 % 3 is 0, so its end is an LF, which makes 13. The
    // rewritten line ends in LF as well.
    Content.replace(Content.find("Key150 = 150"), 13, "Key150=changed\n");
    EXPECT_EQ(ReadFile(Path), Content);
}

// A settings section followed by a run of blank lines as long as a file can have: reading it
// key by key costs about the file, not a share of memory for every line.
TEST_F(IniFileTest, BlankLinesCostNothingToReadOrWrite) {
    // 32 Mi blank lines, so the file is about 32 MiB, with ShowForSecs after the blanks and ending
    // in CRLF.
    constexpr size_t Blanks = 32 << 20;
    testutil::WriteLongFile(Path, "[Kisworth]\nShowOnStartup=1\nDaysPrior=9\n", "\n", Blanks,
                            "ShowForSecs=3\r\n[Other]\nk=1\n");
    const auto Size = fs::file_size(Path);
    const size_t Growth = testutil::PeakGrowth([&] {
        TIniFile Ini(Path);
        for (int Round = 0; Round < 3; ++Round) {
            EXPECT_TRUE(Ini.ReadBool("Kisworth", "ShowOnStartup", false));
            EXPECT_EQ(Ini.ReadInteger("Kisworth", "DaysPrior", 0), 9);
            EXPECT_EQ(Ini.ReadInteger("Kisworth", "ShowForSecs", 0), 3);
            EXPECT_EQ(Ini.ReadString("Kisworth", "Missing", Default), Default);
        }
        Ini.WriteInteger("Kisworth", "DaysPrior", 10);
        EXPECT_EQ(Ini.ReadInteger("Kisworth", "ShowForSecs", 0), 3);
    });
    // Growth must stay under 64 MiB for about 32 MiB of file, which any record of 8 bytes or more
    // per line would pass: 32 Mi lines times 8 bytes is 256 MiB.
    EXPECT_LT(Growth, 2 * Blanks);
    // DaysPrior=9 becomes DaysPrior=10, one byte longer, and nothing else changes.
    EXPECT_EQ(fs::file_size(Path), Size + 1) << "every blank line stays";
    EXPECT_EQ(TIniFile(Path).ReadInteger("Kisworth", "DaysPrior", 0), 10);
}

// Large enough that the file's bytes and sections are held in bulk memory.
TEST_F(IniFileTest, LongFileReadsAndRewritesExactly) {
    std::string Content;
    // 20000 sections of two keys each, with Day running from 0 to 30.
    for (int I = 0; I < 20000; ++I)
        Content += "[S" + std::to_string(I) + "]\nDay=" + std::to_string(I % 31) +
                   "\nText=Anniversary " + std::to_string(I) + "\n";
    WriteFile(Path, Content);
    TIniFile Ini(Path);
    Ini.Batch([&] {
        EXPECT_EQ(Ini.ReadString("s0", "text", Default), "Anniversary 0");
        EXPECT_EQ(Ini.ReadInteger("S19999", "Day", -1), 19999 % 31);
        Ini.WriteString("S12345", "Text", "changed");
        Ini.EraseSection("S7");
    });
    std::string Expected = Content;
    // 22 is the length of "Text=Anniversary 12345", so the LF after it stays.
    Expected.replace(Expected.find("Text=Anniversary 12345\n"), 22, "Text=changed");
    Expected.erase(Expected.find("[S7]\n"),
                   std::string("[S7]\nDay=7\nText=Anniversary 7\n").size());
    EXPECT_EQ(ReadFile(Path), Expected);
    // 20000 sections, less the one erased.
    EXPECT_EQ(Ini.ReadSections().size(), 19999u);
}

TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
    // A value that begins and ends with the same quote, or that has a blank at either end, is
    // wrapped in another pair of double quotes, so reading strips only that pair. Other quotes are
    // written bare.
    const struct {
        std::string Value, Line, ReadBack;
    } Cases[] = {
        {"plain", "k=plain", "plain"},
        {"\"q\"", "k=\"\"q\"\"", "\"q\""},
        {"'q'", "k=\"'q'\"", "'q'"},
        {"\"\"", "k=\"\"\"\"", "\"\""},
        {"\"", "k=\"", "\""},
        {"\"a'", "k=\"a'", "\"a'"},
        {"a=b", "k=a=b", "a=b"},
        {"", "k=", ""},
        {"\xC3\xA9\xFF", "k=\xC3\xA9\xFF", "\xC3\xA9\xFF"},
        {"two\nlines", "k=two lines", "two lines"},
        {"cr\r\nlf\rcr", "k=cr lf cr", "cr lf cr"},
        {"\n[S]\nk=x", "k=\" [S] k=x\"", " [S] k=x"},
        {" padded\t", "k=\" padded\t\"", " padded\t"},
        {"Birthday ", "k=\"Birthday \"", "Birthday "},
        {"end\n", "k=\"end \"", "end "},
    };
    // Each line break, whether LF, CR or CRLF, becomes one space, so a value never spans lines. A
    // space made that way at either end is kept by quoting, as "end\n" shows.
    for (size_t I = 0; I < std::size(Cases); ++I) {
        // A separate file per case, so each one starts with no file.
        const std::string File = Dir.File("v" + std::to_string(I) + ".ini");
        TIniFile(File).WriteString("S", "k", Cases[I].Value);
        EXPECT_EQ(ReadFile(File), "[S]\n" + Cases[I].Line + "\n") << Cases[I].Value;
        EXPECT_EQ(TIniFile(File).ReadString("S", "k", Default), Cases[I].ReadBack)
            << Cases[I].Value;
    }
}

TEST_F(IniFileTest, NamesThatWouldStartALineKeyOrSectionAreRefused) {
    const struct {
        // A "]" or a line break in a section name, or "=", a line break, a leading "[" or a ";"
        // after blanks in a key, would read back as other lines, so each is refused.
        const char *Section, *Key;
    } Cases[] = {{"a]b", "k"},  {"a\nb", "k"}, {"a\rb", "k"}, {"S", "a=b"},
                 {"S", "a\nb"}, {"S", "a\rb"}, {"S", "[x]"},  {"S", " ;x"}};
    TIniFile Ini(Path);
    for (const auto &Case : Cases)
        ExpectRefused([&] { Ini.WriteString(Case.Section, Case.Key, "v"); });
    // The names are refused before any file is made.
    EXPECT_FALSE(fs::exists(Path));
    WriteFile(Path, "[S]\nk=1\n");
    for (const auto &Case : Cases)
        ExpectRefused([&] { Ini.WriteInteger(Case.Section, Case.Key, 2); });
    // An existing file is not changed by a refused write either, and the object still reads it.
    EXPECT_EQ(ReadFile(Path), "[S]\nk=1\n");
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "1");
}

TEST_F(IniFileTest, EraseRemovesEverySectionOfTheNameWithItsLines) {
    WriteFile(Path, "[A]\na=1\n[Gone]\ng=1\n; about B\n[B]\nb=1\n[gone]\ng=2\n");
    TIniFile Ini(Path);
    // Both [Gone] and [gone] go, each with its lines up to the next header, the comment about B
    // included.
    Ini.EraseSection("GONE");
    EXPECT_EQ(ReadFile(Path), "[A]\na=1\n[B]\nb=1\n");
    EXPECT_FALSE(Ini.SectionExists("gone"));
    EXPECT_EQ(Ini.ReadString("Gone", "g", Default), Default);
    // Written again, the section is added at the end under the new spelling.
    Ini.WriteString("gone", "g", "3");
    EXPECT_EQ(ReadFile(Path), "[A]\na=1\n[B]\nb=1\n[gone]\ng=3\n");
}

TEST_F(IniFileTest, ErasingAMissingSectionChangesNothing) {
    TIniFile Ini(Path);
    // Erasing from a missing file creates no file.
    Ini.EraseSection("None");
    EXPECT_FALSE(fs::exists(Path));
    WriteFile(Path, "[A]\na=1");
    const ino_t Before = InodeOf(Path);
    Ini.EraseSection("None");
    // The same inode shows the file was not replaced.
    EXPECT_EQ(InodeOf(Path), Before);
    EXPECT_EQ(ReadFile(Path), "[A]\na=1");
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder) {
    WriteFile(Path, "x=0\n[A]\none=1\n; c=1\ntwo=2\nONE=3\n[b]\n[ A ]\nthree=3\n");
    TIniFile Ini(Path);
    // Names come trimmed, in file order, with repeats kept; the key before any section belongs to
    // none.
    EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"A", "b", "A"}));
    // Only the keys of the first A are listed, in file order, with a duplicate in another case
    // kept; the comment is not a key.
    EXPECT_EQ(Ini.ReadSectionKeys("a"), (std::vector<std::string>{"one", "two", "ONE"}));
    EXPECT_TRUE(Ini.ReadSectionKeys("B").empty());
    // B has a header but no keys, and it still exists.
    EXPECT_TRUE(Ini.SectionExists("B"));
    EXPECT_FALSE(Ini.SectionExists("C"));
}

TEST_F(IniFileTest, SectionReadWholeGivesItsKeysAsReadOneByOne) {
    WriteFile(Path, "[Other]\nk=no\n[Item]\n; note=1\nDay = 12\nText=\" padded \"\nday=99\n"
                    "Bad=12x\nNoEquals\n[item]\nDay=7\n");
    TIniFile Ini(Path);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const auto Whole = [&Ini](std::string_view Section) {
        Entries Seen;
        Ini.ReadSection(Section, [&Seen](std::string_view Ident, std::string_view Value) {
            Seen.emplace_back(Ident, Value);
        });
        return Seen;
    };
    const Entries Item = Whole("ITEM");
    // Only the first [Item] is read: every key line in order, later duplicates and values that are
    // not numbers included. Comments and lines without "=" are skipped, and blanks and quotes are
    // stripped as in single reads.
    EXPECT_EQ(Item, (Entries{{"Day", "12"}, {"Text", " padded "}, {"day", "99"}, {"Bad", "12x"}}));
    // Each name's first entry matches the single read; Day gives 12, not the later day=99.
    for (const char *Key : {"Day", "Text", "Bad"})
        EXPECT_EQ(
            std::find_if(Item.begin(), Item.end(), [Key](const auto &E) { return E.first == Key; })
                ->second,
            Ini.ReadString("Item", Key, Default))
            << Key;
    EXPECT_EQ(Whole("Other"), (Entries{{"k", "no"}}));
    EXPECT_TRUE(Whole("Missing").empty());
    Ini.Batch([&] {
        Ini.WriteString("Item", "Day", "13");
        Ini.WriteString("Item", "Year", "2001");
        // Inside a batch, the section read shows the pending writes: the changed Day in its place
        // and the new key last.
        EXPECT_EQ(Whole("item"), (Entries{{"Day", "13"},
                                          {"Text", " padded "},
                                          {"day", "99"},
                                          {"Bad", "12x"},
                                          {"Year", "2001"}}));
    });
}

// The callback goes through lines of the model that a write would change or free.
TEST_F(IniFileTest, WritesFromInsideASectionReadAreRefused) {
    const std::string Content = "[S]\na=1\nb=2\nc=3\n[T]\nt=1\n";
    WriteFile(Path, Content);
    TIniFile Ini(Path);
    const platform::TIniValue Whole[] = {{"x", "1"}};
    // Every kind of change, down to an empty batch, must be refused while a section read runs.
    const std::function<void()> Writes[] = {
        [&] { Ini.WriteString("S", "a", "changed"); },
        [&] { Ini.WriteString("New", "k", "v"); },
        [&] { Ini.WriteInteger("S", "d", 4); },
        [&] { Ini.WriteBool("T", "t", false); },
        [&] { Ini.EraseSection("S"); },
        [&] { Ini.WriteSection("S", Whole); },
        [&] { Ini.Batch([] {}); },
    };
    const auto ReadWriting = [&](const std::function<void()> &Write) {
        std::vector<std::string> Seen;
        EXPECT_THROW(Ini.ReadSection("S",
                                     [&](std::string_view Ident, std::string_view) {
                                         Seen.emplace_back(Ident);
                                         // The write is tried from the second key's callback, so
                                         // the read has begun and the first key has been seen.
                                         if (Seen.size() == 2)
                                             Write();
                                     }),
                     std::logic_error);
        // The read stops at the throw, so c is never seen.
        EXPECT_EQ(Seen, (std::vector<std::string>{"a", "b"}));
    };
    for (const auto &Write : Writes)
        ReadWriting(Write);
    // No refused write left a trace in the file.
    EXPECT_EQ(ReadFile(Path), Content);
    // Also in a batch, where the section read is one already written to.
    Ini.Batch([&] {
        Ini.WriteString("S", "a", "0");
        for (const auto &Write : Writes)
            ReadWriting(Write);
    });
    // Only the batch's own write reached the file.
    EXPECT_EQ(ReadFile(Path), "[S]\na=0\nb=2\nc=3\n[T]\nt=1\n");
    // After all the refusals, the object still takes writes.
    Ini.WriteString("S", "d", "4");
    EXPECT_EQ(Ini.ReadSectionKeys("S"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Reads from inside the callback see the file as it was when the section read began, though
// another program replaces it meanwhile; the next read sees the change.
TEST_F(IniFileTest, ReadsFromInsideASectionReadSeeItsStart) {
    WriteFile(Path, "[S]\na=1\nb=2\n[T]\nt=1\n");
    TIniFile Ini(Path);
    std::vector<std::string> Seen;
    Ini.ReadSection("S", [&](std::string_view Ident, std::string_view Value) {
        if (Seen.empty())
            TIniFile(Path).WriteString("T", "t", "2");
        Seen.push_back(std::string(Ident) + "=" + std::string(Value) +
                       " t=" + Ini.ReadString("T", "t", Default));
    });
    EXPECT_EQ(Seen, (std::vector<std::string>{"a=1 t=1", "b=2 t=1"}));
    // The next read, outside the callback, sees the new value.
    EXPECT_EQ(Ini.ReadString("T", "t", Default), "2");
}

// As erasing the name and writing the keys one by one would leave it; long values are written
// past the writer's buffer.
TEST_F(IniFileTest, SectionWrittenWholeReplacesEveryOneOfItsName) {
    WriteFile(Path, "[A]\na=1\n[Item]\nold=1\n[B]\nb=1\n[ITEM]\nold=2\n[C]\nc=1");
    const std::string Long(200000, 'x');
    TIniFile Ini(Path);
    const platform::TIniValue Values[] = {
        {"Day", "12"}, {" Text ", "two\nlines"}, {"Quoted", "\"q\""}, {"Long", Long}};
    Ini.WriteSection("Item", Values);
    const std::string Written =
        "[A]\na=1\n[B]\nb=1\n[C]\nc=1\n[Item]\nDay=12\nText=two lines\nQuoted=\"\"q\"\"\nLong=" +
        Long + "\n";
    // Both [Item] and [ITEM] are gone, and the new section goes to the end under the spelling
    // given.
    EXPECT_EQ(ReadFile(Path), Written);
    EXPECT_EQ(Ini.ReadString("item", "quoted", Default), "\"q\"");
    Ini.Batch([&] {
        // An empty list still writes the section's header.
        Ini.WriteSection("Empty", {});
        Ini.WriteString("Item", "Day", "13");
        Ini.WriteString("Item", "Year", "2001");
    });
    std::string Expected = Written;
    Expected.replace(Expected.find("Day=12"), 6, "Day=13");
    // Empty, though written first in the batch, comes after Item's new Year line, since new keys
    // go inside their own section.
    EXPECT_EQ(ReadFile(Path), Expected + "Year=2001\n[Empty]\n");

    const std::string Before = ReadFile(Path);
    const platform::TIniValue Refused[] = {{"a=b", "1"}};
    // A bad key or a bad section name refuses the whole section and leaves the file as it was.
    ExpectRefused([&] { Ini.WriteSection("Item", Refused); });
    ExpectRefused([&] { Ini.WriteSection("It]em", Values); });
    EXPECT_EQ(ReadFile(Path), Before);
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKeepsItsBytes) {
    const std::string Content = "[S]\r\nk=1\r\n";
    WriteFile(Path, Content);
    ::chmod(Path.c_str(), 0444);
    TIniFile Ini(Path);
    // The write is refused whether it comes as a write, an erase or a batch.
    ExpectRefused([&] { Ini.WriteString("S", "k", "2"); });
    ExpectRefused([&] { Ini.EraseSection("s"); });
    ExpectRefused([&] { Ini.Batch([&] { Ini.WriteInteger("T", "n", 1); }); });
    // Erasing a missing section changes nothing, so it is not refused.
    Ini.EraseSection("Missing");
    EXPECT_EQ(ReadFile(Path), Content);
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "1");
    EXPECT_EQ(Ini.ReadString("T", "n", Default), Default);
    // No temporary file is left beside the protected one.
    EXPECT_EQ(Entries(Dir.Path()), std::set<std::string>{"test.ini"});
}

TEST_F(IniFileTest, MissingFolderIsRefused) {
    Path = Dir.File("no/such/test.ini");
    TIniFile Ini(Path);
    // The message gives the system's reason after the name, and no folders are made on the way.
    ExpectRefused([&] { Ini.WriteString("S", "k", "v"); }, ": No such file or directory.");
    EXPECT_FALSE(fs::exists(Dir.File("no")));
}

TEST_F(IniFileTest, ReplacementFollowsSymlinkAndKeepsPermissions) {
    fs::create_directory(Dir.File("real"));
    const std::string Target = Dir.File("real/target.ini");
    WriteFile(Target, "[S]\nk=1\n");
    ::chmod(Target.c_str(), 0640);
    fs::create_symlink("real/target.ini", Path);
    // The write goes to the link's target: the link stays a link, the target keeps mode 0640, and
    // no file is left over in either folder.
    TIniFile(Path).WriteString("S", "k", "2");
    EXPECT_TRUE(fs::is_symlink(Path));
    EXPECT_EQ(ReadFile(Target), "[S]\nk=2\n");
    struct stat Info {};
    ::stat(Target.c_str(), &Info);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(Dir.Path()), (std::set<std::string>{"real", "test.ini"}));
    EXPECT_EQ(Entries(Dir.File("real")), std::set<std::string>{"target.ini"});
}

TEST_F(IniFileTest, NewFileTakesModeFromUmask) {
    const mode_t Saved = ::umask(027);
    TIniFile(Path).WriteString("S", "k", "v");
    ::umask(Saved);
    struct stat Info {};
    ::stat(Path.c_str(), &Info);
    // Read and write for the owner, read for the group: what umask 027 leaves of a read-write
    // request.
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, FileNameResolvesIgnoringCase) {
    const std::string Real = Dir.File("mylist.evt");
    WriteFile(Real, "[S]\nk=1\n");
    // The upper-case name finds mylist.evt, the write goes to that file, and no file of the given
    // spelling is made.
    TIniFile Ini(Dir.File("MYLIST.EVT"));
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "1");
    Ini.WriteString("S", "k", "2");
    EXPECT_EQ(ReadFile(Real), "[S]\nk=2\n");
    EXPECT_EQ(Entries(Dir.Path()), std::set<std::string>{"mylist.evt"});
}

// Same-sized values written within one tick of the file system's clock: only a change of file
// identity tells them apart, and a freed inode number may come back for the next file.
TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    TIniFile A(Path), B(Path);
    A.WriteInteger("S", "n", 10);
    // Each round checks that each object reads what the other wrote last; all the values compared
    // are two digits wide.
    for (int I = 11; I < 40; I += 2) {
        EXPECT_EQ(B.ReadInteger("S", "n", 0), I - 1);
        B.WriteInteger("S", "n", I);
        EXPECT_EQ(A.ReadInteger("S", "n", 0), I);
        // The write of 0 frees the inode of B's last file, which the write of I + 1 may take
        // again, so B can face the same inode, size and tick.
        A.WriteInteger("S", "n", 0);
        A.WriteInteger("S", "n", I + 1);
    }
}

TEST_F(IniFileTest, ChangesByOtherProgramsAreNoticed) {
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("S", "k", Default), Default);
    WriteFile(Path, "[S]\nk=1\n");
    // The file is created after the first read, and the missing file was not taken as final.
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "1");
    WriteFile(Dir.File("other"), "[S]\nk=2\n");
    fs::rename(Dir.File("other"), Path);
    // Replaced by a rename under the same name.
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "2");
    WriteFile(Path, "[S]\nk=three\n");
    // Written again by another writer with a longer value.
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "three");
    fs::remove(Path);
    // Once the file is removed, the defaults come back.
    EXPECT_EQ(Ini.ReadString("S", "k", Default), Default);
}

TEST_F(IniFileTest, BatchReplacesTheFileOnceAtTheEnd) {
    const std::string Content = "[S]\nk=1\n";
    WriteFile(Path, Content);
    const ino_t Before = InodeOf(Path);
    TIniFile Ini(Path);
    Ini.Batch([&] {
        Ini.WriteString("S", "k", "2");
        // A nested batch does not write at its own end; its change waits for the outer batch.
        Ini.Batch([&] { Ini.WriteString("T", "n", "3"); });
        Ini.EraseSection("S");
        Ini.WriteString("S", "k", "4");
        // Reads inside the batch see its pending writes, the nested batch's included.
        EXPECT_EQ(Ini.ReadString("s", "K", Default), "4");
        EXPECT_EQ(Ini.ReadString("t", "n", Default), "3");
        // The file on disk is untouched until the outer batch ends.
        EXPECT_EQ(ReadFile(Path), Content);
        EXPECT_EQ(InodeOf(Path), Before);
    });
    // S was erased and written again, so it now follows T, which was added first.
    EXPECT_EQ(ReadFile(Path), "[T]\nn=3\n[S]\nk=4\n");
    // A new inode: the file was replaced as a whole, once.
    EXPECT_NE(InodeOf(Path), Before);
    EXPECT_EQ(TIniFile(Path).ReadString("S", "k", Default), "4");
}

TEST_F(IniFileTest, FailedBatchLeavesFileAndDropsPendingWrites) {
    const std::string Content = "[S]\nk=1\n";
    WriteFile(Path, Content);
    const ino_t Before = InodeOf(Path);
    TIniFile Ini(Path);
    EXPECT_THROW(Ini.Batch([&] {
        Ini.WriteString("S", "k", "2");
        Ini.EraseSection("S");
        throw std::logic_error("stop");
    }),
                 std::logic_error);
    // The exception passes out of Batch, and neither the file nor the object's reads keep the
    // dropped writes.
    EXPECT_EQ(ReadFile(Path), Content);
    EXPECT_EQ(InodeOf(Path), Before);
    EXPECT_EQ(Ini.ReadString("S", "k", Default), "1");
    // No leftover file beside it.
    EXPECT_EQ(Entries(Dir.Path()), std::set<std::string>{"test.ini"});
}

TEST_F(IniFileTest, BatchWithoutChangesWritesNothing) {
    TIniFile Ini(Path);
    Ini.Batch([&] {
        Ini.ReadString("S", "k", "");
        Ini.EraseSection("S");
    });
    // Reads and an erase of a missing section make no file.
    EXPECT_FALSE(fs::exists(Path));
    WriteFile(Path, "[S]\nk=1\n");
    const ino_t Before = InodeOf(Path);
    Ini.Batch([&] { Ini.ReadSections(); });
    // A batch of reads only leaves the file as it was.
    EXPECT_EQ(InodeOf(Path), Before);
}

} // namespace
