/*
 * Reads a program file's version resource into an owned buffer and keeps a pointer to the first
 * entry of its translation list. GetValue builds the string-table path from that entry's language
 * and code page plus a key from VersionKeys, then copies the value up to its recorded length.
 * ReadVersionLines uses two keys to produce the lines that the splash window and the about box
 * show.
 */
#include "configurator/verinfo.h"

#include <cstdio>
#include <cstring>

#include "platform/verres.h"

namespace tolbrane {

TVersionInfo::TVersionInfo(const std::string &FileName) {
    // A size of zero or less leaves Buffer null and Valid false.
    Size = static_cast<int32_t>(platform::GetFileVersionInfoSize(FileName));
    if (Size <= 0)
        return;
    Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(Size));
    if (!platform::GetFileVersionInfo(FileName, static_cast<uint32_t>(Size), Buffer.get()))
        return;
    const void *Value = nullptr;
    uint32_t Length = 0;
    // At least 4 bytes are required because the entry is read as one 32-bit value holding two
    // 16-bit halves.
    Valid = platform::VerQueryValue(Buffer.get(), "\\VarFileInfo\\Translation", Value, Length) &&
            Length >= 4;
    if (Valid)
        Translation = static_cast<const uint8_t *>(Value);
}

TVersionInfo::~TVersionInfo() = default;

std::string TVersionInfo::GetValue(uint8_t KeyIndex) const {
    if (!Valid || KeyIndex >= VersionKeys.size())
        return {};
    const uint32_t Entry = platform::ReadLE32(Translation);
    char Table[32];
    // Language first, then code page, each as four uppercase hex digits. For example, Entry
    // 0x04B00409 gives "040904B0".
    std::snprintf(Table, sizeof Table, "%04X%04X", Entry & 0xFFFF, Entry >> 16);
    const std::string Path =
        "\\StringFileInfo\\" + std::string(Table) + std::string(VersionKeys[KeyIndex]);
    const void *Value = nullptr;
    uint32_t Length = 0;
    if (!platform::VerQueryValue(Buffer.get(), Path, Value, Length))
        return {};
    // A value stored without its NUL ends with its record, not somewhere past the block.
    const auto *Text = static_cast<const char *>(Value);
    return std::string(Text, ::strnlen(Text, Length));
}

TVersionLines ReadVersionLines(const std::string &ProgramFile) {
    const TVersionInfo Info(ProgramFile);
    // Indices 3 and 5 select FileVersion and LegalCopyright. A file without version information
    // gives "Version - " and an empty notice.
    return {"Version - " + Info.GetValue(3), Info.GetValue(5)};
}

} // namespace tolbrane
