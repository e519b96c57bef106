/*
 * Tests reading a program's version table through TVersionInfo, which is built from a path and
 * exposes Valid, Size, Buffer, Translation and GetValue by index. The built program's own table is
 * checked first: its translation, its ten string values and its fixed part. The remaining tests
 * write ELF files whose version section comes from BuildVersionBlock. They check that the string
 * table is chosen by the first translation, that an unterminated last value is read, and that
 * files without a translation or without a block are treated as not valid.
 */
#include "configurator/verinfo.h"

#include <gtest/gtest.h>

#include "elffile.h"
#include "platform/verres.h"
#include "testutil.h"

namespace {

using elffile::Bytes;

// Path to the built program, taken from the build's output folder define.
const std::string TolbranePath = BUILD_BIN_DIR "/Tolbrane";

TEST(VersionInfoTest, TolbraneCarriesItsVersionTable) {
    tolbrane::TVersionInfo Info(TolbranePath);
    ASSERT_TRUE(Info.Valid);
    EXPECT_GT(Info.Size, 0);
    ASSERT_NE(Info.Translation, nullptr);
    EXPECT_EQ(platform::ReadLE32(Info.Translation), 0x04E40409u) << "U.S. English, 1252";

    // The expected values in VersionKeys order; the keys at index 1 and 6 read as empty.
    const char *Expected[10] = {"The Tolbrane developers",
                                "",
                                "Tolbrane Event Configuration Program",
                                "1.2.0.0",
                                "Tolbrane",
                                "Copyright (C) 2026 The Tolbrane developers",
                                "",
                                "Tolbrane",
                                "1.02",
                                "Tolbrane Anniversary Reminder"};
    // Indexes 0 to 9 cover the table; 10 and 255 lie beyond it and must give an empty string.
    for (uint8_t Index = 0; Index < 10; ++Index)
        EXPECT_EQ(Info.GetValue(Index), Expected[Index]) << tolbrane::VersionKeys[Index];
    EXPECT_EQ(Info.GetValue(10), "") << "an index beyond the table";
    EXPECT_EQ(Info.GetValue(255), "");
}

TEST(VersionInfoTest, FixedPartHoldsVersionsAndFileType) {
    tolbrane::TVersionInfo Info(TolbranePath);
    const void *Value = nullptr;
    uint32_t Length = 0;
    // The query path "\\" returns the fixed part, whose length must equal the size of
    // TFixedFileInfo.
    ASSERT_TRUE(platform::VerQueryValue(Info.Buffer.get(), "\\", Value, Length));
    ASSERT_EQ(Length, sizeof(platform::TFixedFileInfo));
    const auto *Numbers = static_cast<const uint8_t *>(Value);
    // Each version takes two little-endian 32-bit words at offsets 0 and 4 for the file version
    // and 8 and 12 for the product version; the file type follows at offset 16.
    EXPECT_EQ(platform::ReadLE32(Numbers), 0x00010002u) << "file version 1.2";
    EXPECT_EQ(platform::ReadLE32(Numbers + 4), 0u) << "file version .0.0";
    EXPECT_EQ(platform::ReadLE32(Numbers + 8), 0x00010002u) << "product version 1.2";
    EXPECT_EQ(platform::ReadLE32(Numbers + 12), 0u);
    EXPECT_EQ(platform::ReadLE32(Numbers + 16), platform::FileTypeApplication);
}

class VersionInfoFileTest : public ::testing::Test {
protected:
    std::string WriteProgram(const std::vector<platform::TVersionValue> &Values) {
        // The file holds a filler .text section and the version block under the section name the
        // reader looks for.
        const Bytes Block = platform::BuildVersionBlock(Values);
        const Bytes File = elffile::MakeElf(
            {{".text", Bytes(16, 0x90)}, {std::string(platform::VersionSectionName), Block}});
        const std::string Path = Dir.File("prog");
        testutil::WriteFile(Path, std::string(File.begin(), File.end()));
        return Path;
    }

    // Each translation entry is written as one little-endian 32-bit word; the false flag marks a
    // raw value.
    static platform::TVersionValue Translations(std::initializer_list<uint32_t> Entries) {
        Bytes Data;
        for (uint32_t Entry : Entries)
            platform::AppendLE32(Data, Entry);
        return {"\\VarFileInfo\\Translation", false, Data};
    }

    static platform::TVersionValue String(const std::string &Path, std::string_view Text) {
        return {Path, true, Bytes(Text.begin(), Text.end())};
    }

    testutil::TempDir Dir;
};

// The string table is the one the first translation names: language, then code page, each in
// four upper-case hexadecimal digits.
TEST_F(VersionInfoFileTest, ValuesComeFromTheFirstTranslationsTable) {
    const std::string Path = WriteProgram({
        Translations({0x04B00007, 0x04E40409}),
        String("\\StringFileInfo\\040904E4\\FileVersion", "1.2.0.0"),
        String("\\StringFileInfo\\000704B0\\FileVersion", "7.0"),
        String("\\StringFileInfo\\000704B0\\LegalCopyright", "(C) seven"),
    });
    tolbrane::TVersionInfo Info(Path);
    ASSERT_TRUE(Info.Valid);
    EXPECT_EQ(Info.GetValue(3), "7.0");
    EXPECT_EQ(Info.GetValue(5), "(C) seven");
    EXPECT_EQ(Info.GetValue(0), "") << "the first table lacks CompanyName";
}

// A value without its closing NUL, last in the block, is read up to its record's end.
TEST_F(VersionInfoFileTest, AValueWithoutItsNulEndsWithItsRecord) {
    const std::string Path = WriteProgram({
        Translations({0x04E40409}),
        {"\\StringFileInfo\\040904E4\\FileVersion", false, Bytes{'1', '.', '2', '!'}},
    });
    tolbrane::TVersionInfo Info(Path);
    ASSERT_TRUE(Info.Valid);
    EXPECT_EQ(Info.GetValue(3), "1.2!");
}

TEST_F(VersionInfoFileTest, FilesWithoutTranslationAreNotValid) {
    const std::string NoTranslation =
        WriteProgram({String("\\StringFileInfo\\040904E4\\FileVersion", "1.2.0.0")});
    tolbrane::TVersionInfo Info(NoTranslation);
    // The block is present but has no translation, so the info is not valid and every lookup
    // returns empty.
    EXPECT_GT(Info.Size, 0) << "the block is there";
    EXPECT_FALSE(Info.Valid);
    EXPECT_EQ(Info.GetValue(3), "");
}

TEST_F(VersionInfoFileTest, FilesWithoutABlockAreNotValid) {
    testutil::WriteFile(Dir.File("notes.txt"), "Version 1.2.0.0\n");
    // A program without a block, a build tool, a text file, a missing path and an empty path: each
    // must leave Size at 0, Buffer null and the info not valid.
    const std::string Cases[] = {
        "/proc/self/exe", // this test program links everything but the block
        BUILD_DIR "/configurator/mkverblock",
        Dir.File("notes.txt"),
        Dir.File("missing"),
        "",
    };
    for (const std::string &Path : Cases) {
        SCOPED_TRACE(Path);
        tolbrane::TVersionInfo Info(Path);
        EXPECT_EQ(Info.Size, 0);
        EXPECT_EQ(Info.Buffer, nullptr);
        EXPECT_FALSE(Info.Valid);
        for (uint8_t Index = 0; Index < 10; ++Index)
            EXPECT_EQ(Info.GetValue(Index), "");
    }
}

} // namespace
