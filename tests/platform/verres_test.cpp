/*
 * Tests the version-resource code end to end. A block is built from path-and-value records, placed
 * in a named section of 32- and 64-bit ELF files made by the test, read back the way a caller does
 * (size first, then the block), and queried by path. Damaged files, sections, blocks and records
 * must give size zero or no value. A read into a buffer shorter than the block must fail without
 * writing past it, and building must refuse a value too long for a record.
 */
#include "platform/verres.h"

#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>

#include "elffile.h"
#include "platform/elfsection.h"
#include "testutil.h"

namespace {

using elffile::Bytes;
using elffile::MakeElf;
using elffile::Put;
using elffile::TElf32;
using elffile::TElf64;
using elffile::TSection;

Bytes Text(std::string_view S) {
    return Bytes(S.begin(), S.end());
}

// Each record is a path, whether its value is text, and its bytes. The fifth fixed-info field ends
// up at byte 16 of the 20-byte root value, where the first test compares it to
// FileTypeApplication. The empty text still comes back as "".
std::vector<platform::TVersionValue> SampleValues() {
    Bytes Translation;
    platform::AppendLE32(Translation, 0x04E40409);
    return {
        {"\\", false, platform::EncodeFixedFileInfo({0x10002, 0, 0x10002, 0, 1})},
        {"\\VarFileInfo\\Translation", false, Translation},
        {"\\StringFileInfo\\040904E4\\FileVersion", true, Text("1.2.0.0")},
        {"\\StringFileInfo\\040904E4\\LegalTrademarks", true, {}},
    };
}

class VersionResourceTest : public ::testing::Test {
protected:
    // Returns the full path so that each test can hand it straight to the functions under test.
    std::string Write(const std::string &Name, const Bytes &Content) {
        const std::string Path = Dir.File(Name);
        testutil::WriteFile(Path, std::string(Content.begin(), Content.end()));
        return Path;
    }

    // Reads the file's block the way a caller does: size, then the block itself.
    Bytes ReadBack(const std::string &Path) {
        // Size zero means no block was found. The empty result then makes the comparison with the
        // built block fail visibly instead of comparing a zero-filled buffer.
        const uint32_t Size = platform::GetFileVersionInfoSize(Path);
        Bytes Block(Size);
        if (Size == 0 || !platform::GetFileVersionInfo(Path, Size, Block.data()))
            return {};
        return Block;
    }

    testutil::TempDir Dir;
};

// The block sits between two other sections, so it is found by name and not by being first or
// last.
TEST_F(VersionResourceTest, ValuesComeBackFromBothElfClasses) {
    const Bytes Block = platform::BuildVersionBlock(SampleValues());
    const std::vector<TSection> Sections = {{".text", Bytes(40, 0x90)},
                                            {std::string(platform::VersionSectionName), Block},
                                            {".data", Bytes(12, 1)}};
    for (const std::string &Path :
         {Write("prog64", MakeElf<TElf64>(Sections)), Write("prog32", MakeElf<TElf32>(Sections))}) {
        SCOPED_TRACE(Path);
        // The reported size is exactly the built block's size, not rounded up to the section.
        EXPECT_EQ(platform::GetFileVersionInfoSize(Path), Block.size());
        const Bytes Read = ReadBack(Path);
        ASSERT_EQ(Read, Block);

        const void *Value = nullptr;
        uint32_t Length = 0;
        ASSERT_TRUE(platform::VerQueryValue(Read.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                                            Value, Length));
        EXPECT_STREQ(static_cast<const char *>(Value), "1.2.0.0");
        EXPECT_EQ(Length, 8u) << "a text's length counts its NUL";

        ASSERT_TRUE(
            platform::VerQueryValue(Read.data(), "\\varfileinfo\\TRANSLATION", Value, Length))
            << "letter case of a path does not matter";
        EXPECT_EQ(Length, 4u);
        EXPECT_EQ(platform::ReadLE32(Value), 0x04E40409u);

        // A path of a single backslash names the root value: five 32-bit fields, hence length 20.
        ASSERT_TRUE(platform::VerQueryValue(Read.data(), "\\", Value, Length));
        ASSERT_EQ(Length, 20u);
        EXPECT_EQ(platform::ReadLE32(Value), 0x10002u);
        EXPECT_EQ(platform::ReadLE32(static_cast<const uint8_t *>(Value) + 16),
                  platform::FileTypeApplication);

        ASSERT_TRUE(platform::VerQueryValue(
            Read.data(), "\\StringFileInfo\\040904E4\\LegalTrademarks", Value, Length));
        EXPECT_STREQ(static_cast<const char *>(Value), "");

        EXPECT_FALSE(platform::VerQueryValue(Read.data(), "\\StringFileInfo\\040904E4\\Comments",
                                             Value, Length));
        EXPECT_FALSE(
            platform::VerQueryValue(Read.data(), "\\StringFileInfo\\040904E4", Value, Length))
            << "a path's prefix is no value";
    }
}

TEST_F(VersionResourceTest, FilesWithoutABlockHaveSizeZero) {
    const Bytes Block = platform::BuildVersionBlock(SampleValues());
    const std::string Section(platform::VersionSectionName);
    Bytes BadMagic = Block;
    BadMagic[0] = 'X';
    Bytes TooLong = Block;
    // Byte 4 of the block holds a stated length. Raising it by 4 claims bytes past the section's
    // end.
    TooLong[4] = static_cast<uint8_t>(TooLong[4] + 4); // states more bytes than the section has
    Bytes Truncated = MakeElf<TElf64>({{Section, Block}});
    Truncated.resize(Truncated.size() / 2);
    Bytes OtherByteOrder = MakeElf<TElf64>({{Section, Block}});
    OtherByteOrder[EI_DATA] = ELFDATA2MSB;
    Bytes BadClass = MakeElf<TElf64>({{Section, Block}});
    BadClass[EI_CLASS] = 7;
    Bytes FarSection = MakeElf<TElf64>({{Section, Block}});
    // The section's offset points far beyond the end of the file.
    const auto *Header = reinterpret_cast<const Elf64_Ehdr *>(FarSection.data());
    // Skips header entry 0, which ELF reserves as the null section, so the patched entry is the
    // version section's. Its offset becomes 2^40, far beyond any file here.
    Put(FarSection, Header->e_shoff + sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_offset),
        Elf64_Off(1) << 40);

    const struct {
        const char *Name;
        Bytes Content;
    } Cases[] = {
        {"empty", {}},
        {"text", Text("[Startup]\nFileName=x.evt\n")},
        {"other section only", MakeElf<TElf64>({{".data", Block}})},
        {"similar name", MakeElf<TElf64>({{Section + "x", Block}})},
        {"bad magic", MakeElf<TElf64>({{Section, BadMagic}})},
        {"block longer than its section", MakeElf<TElf64>({{Section, TooLong}})},
        {"short section", MakeElf<TElf64>({{Section, Bytes(Block.begin(), Block.begin() + 6)}})},
        {"truncated file", Truncated},
        {"other byte order", OtherByteOrder},
        {"unknown class", BadClass},
        {"section beyond the file", FarSection},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Path = Write("file", Case.Content);
        EXPECT_EQ(platform::GetFileVersionInfoSize(Path), 0u);
        // 4096 bytes exceeds every block here, so any refusal comes from the file and not from the
        // buffer size.
        Bytes Buffer(4096);
        EXPECT_FALSE(platform::GetFileVersionInfo(Path, Buffer.size(), Buffer.data()));
    }
    // A missing path and a folder must also report zero rather than fail differently.
    EXPECT_EQ(platform::GetFileVersionInfoSize(Dir.File("missing")), 0u);
    EXPECT_EQ(platform::GetFileVersionInfoSize(Dir.Path().string()), 0u) << "a folder";
}

TEST_F(VersionResourceTest, ReadRefusesABufferShorterThanTheBlock) {
    const Bytes Block = platform::BuildVersionBlock(SampleValues());
    const std::string Path =
        Write("prog", MakeElf<TElf64>({{std::string(platform::VersionSectionName), Block}}));
    // The buffer is one byte short of the block, and the sentinel sits just past the stated
    // length.
    Bytes Buffer(Block.size() - 1, 0xEE);
    Buffer.push_back(0xAB);
    EXPECT_FALSE(platform::GetFileVersionInfo(Path, Block.size() - 1, Buffer.data()));
    EXPECT_EQ(Buffer.back(), 0xAB) << "nothing is written beyond Length";
}

// A damaged record ends the query without reading beyond the block.
TEST(VerQueryValueTest, DamagedRecordsFindNothing) {
    const Bytes Good = platform::BuildVersionBlock(
        {{"\\StringFileInfo\\040904E4\\FileVersion", true, Text("1.2.0.0")}});
    // Header 8, record header 8, path 37 padded to 48, "1.2.0.0" and its NUL: the text ends
    // the block.
    ASSERT_EQ(Good.size(), 64u);
    ASSERT_EQ(Good[63], 0);
    Bytes NoNul = Good;
    NoNul[63] = '!';
    Bytes LongRecord = Good;
    // Bytes 8 and 9 hold the record's length. Adding 4 to the low byte makes the record end past
    // the 64-byte block.
    LongRecord[8] = static_cast<uint8_t>(LongRecord[8] + 4);
    Bytes LongValue = Good;
    // Byte 10 holds the value's length. 60 bytes cannot fit inside a record that starts at byte 8
    // of a 64-byte block.
    LongValue[10] = 60;
    Bytes ShortRecord = Good;
    // A record length of 4 is shorter than the 8-byte record header itself.
    ShortRecord[8] = 4;
    ShortRecord[9] = 0;

    const struct {
        const char *Name;
        Bytes Block;
    } Cases[] = {
        {"text without NUL", NoNul},
        {"record beyond the block", LongRecord},
        {"value beyond the record", LongValue},
        {"record shorter than its header", ShortRecord},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const void *Value = nullptr;
        uint32_t Length = 0;
        EXPECT_FALSE(platform::VerQueryValue(
            Case.Block.data(), "\\StringFileInfo\\040904E4\\FileVersion", Value, Length));
    }
}

// A record states its length in the two bytes seen in the ShortRecord edit, so a 70000-byte value
// cannot be described and building throws instead.
TEST(BuildVersionBlockTest, RefusesValuesTooLongForARecord) {
    EXPECT_THROW(platform::BuildVersionBlock({{"\\Long", true, Bytes(70000, 'x')}}),
                 std::length_error);
}

} // namespace
