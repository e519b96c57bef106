// The version information of a program file: the version and legal notice that the about box
// and the splash window show.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tolbrane {

inline constexpr std::array<std::string_view, 10> VersionKeys = {
    "\\CompanyName",    "\\Comments",       "\\FileDescription", "\\FileVersion",
    "\\InternalName",   "\\LegalCopyright", "\\LegalTrademarks", "\\OriginalFilename",
    "\\ProductVersion", "\\ProductName"};

class TVersionInfo {
public:
    // A missing or unreadable file, or one without version information, gives an object that
    // is not Valid.
    explicit TVersionInfo(const std::string &FileName);
    virtual ~TVersionInfo();
    TVersionInfo(const TVersionInfo &) = delete;
    TVersionInfo &operator=(const TVersionInfo &) = delete;

    // The value of VersionKeys[KeyIndex] in the string table of the first translation; empty
    // when the object is not Valid, the table lacks the key, or the index lies beyond the table.
    std::string GetValue(uint8_t KeyIndex) const;

    int32_t Size = 0;
    std::unique_ptr<uint8_t[]> Buffer;
    // First entry of the translation value: language in the low 16 bits, code page in the high.
    const uint8_t *Translation = nullptr;
    bool Valid = false;
};

// What the about box and the splash window show, read afresh from ProgramFile's version
// information: "Version - " with the FileVersion value, and the LegalCopyright value.
struct TVersionLines {
    std::string Version;
    std::string LegalNotice;
};
TVersionLines ReadVersionLines(const std::string &ProgramFile);

inline constexpr std::string_view ProductTitle = "Tolbrane Anniversary Reminder";

} // namespace tolbrane
