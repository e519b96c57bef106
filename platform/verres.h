// Version information of a program file: a block of named values that the build embeds into
// the executable as its own ELF section.
//
// Block layout, all numbers little-endian: "TVER", the block's length in bytes (32 bits), then
// records up to that length, each 4-byte aligned: record length, value length, value type
// (0 binary, 1 text), a zero (16 bits each); the value's path with its closing NUL, padded to
// 4 bytes; the value (a text with its closing NUL), padded to 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view VersionSectionName = ".tolbrane_version";

// The value of the path "\": numbers of the fixed part, in this order.
struct TFixedFileInfo {
    uint32_t FileVersionMS;
    uint32_t FileVersionLS;
    uint32_t ProductVersionMS;
    uint32_t ProductVersionLS;
    uint32_t FileType;
};
inline constexpr uint32_t FileTypeApplication = 1;

struct TVersionValue {
    std::string Path; // "\", "\VarFileInfo\Translation", "\StringFileInfo\040904E4\FileVersion"
    bool IsText = false;
    std::vector<uint8_t> Data; // a text without its closing NUL
};

// Throws std::length_error for a value or path too long for a record.
std::vector<uint8_t> BuildVersionBlock(const std::vector<TVersionValue> &Values);
std::vector<uint8_t> EncodeFixedFileInfo(const TFixedFileInfo &Info);

void AppendLE32(std::vector<uint8_t> &Data, uint32_t Value);
uint32_t ReadLE32(const void *Data);

// The length of the file's version block; 0 when the file has none or cannot be read.
uint32_t GetFileVersionInfoSize(const std::string &FileName);
// Copies the file's block into Data, which holds Length bytes; fails when the file has no
// block or the block is longer than Length.
bool GetFileVersionInfo(const std::string &FileName, uint32_t Length, void *Data);
// Finds the value at Path (letter case ignored) in a block that GetFileVersionInfo filled:
// Value points into the block, Length is its length in bytes (a text's NUL included).
bool VerQueryValue(const void *Block, std::string_view Path, const void *&Value, uint32_t &Length);

} // namespace platform
