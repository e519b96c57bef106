/*
 * Writes and reads the version block that the header lays out. BuildVersionBlock appends one
 * record per value behind an eight-byte header and patches the total length in last. The readers
 * take the ELF section through ReadElfSection and keep only the length its header states within
 * the section. VerQueryValue then walks the records by their own lengths and gives up at the first
 * damaged one.
 */
#include "platform/verres.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/asciicase.h"
#include "platform/elfsection.h"

namespace platform {

namespace {

constexpr char Magic[4] = {'T', 'V', 'E', 'R'};
constexpr uint32_t HeaderLength = 8;
constexpr uint32_t RecordHeaderLength = 8;
constexpr uint16_t TypeText = 1;

// Rounds up to a multiple of 4: 9 gives 12, and 12 stays 12.
constexpr uint32_t Align4(uint32_t Length) {
    return (Length + 3) & ~3u;
}

void AppendLE16(std::vector<uint8_t> &Data, uint32_t Value) {
    // Record fields are 16 bits, so a path, value or record longer than 65535 bytes throws instead
    // of wrapping.
    if (Value > 0xFFFF)
        throw std::length_error("version value too long");
    Data.push_back(static_cast<uint8_t>(Value));
    Data.push_back(static_cast<uint8_t>(Value >> 8));
}

uint16_t ReadLE16(const uint8_t *Data) {
    return static_cast<uint16_t>(Data[0] | Data[1] << 8);
}

void AppendRecord(std::vector<uint8_t> &Block, const TVersionValue &Value) {
    const uint32_t PathLength = static_cast<uint32_t>(Value.Path.size()) + 1;
    const uint32_t ValueLength = static_cast<uint32_t>(Value.Data.size()) + (Value.IsText ? 1 : 0);
    const uint32_t ValueOffset = Align4(RecordHeaderLength + PathLength);
    const size_t Start = Block.size();
    AppendLE16(Block, Align4(ValueOffset + ValueLength));
    AppendLE16(Block, ValueLength);
    AppendLE16(Block, Value.IsText ? TypeText : 0);
    AppendLE16(Block, 0);
    Block.insert(Block.end(), Value.Path.begin(), Value.Path.end());
    // Resizing zero-fills, which writes the path's closing NUL and its padding; the second resize
    // likewise gives a text its NUL and pads the value.
    Block.resize(Start + ValueOffset);
    Block.insert(Block.end(), Value.Data.begin(), Value.Data.end());
    Block.resize(Start + Align4(ValueOffset + ValueLength));
}

// The block length that a well-formed header states, at most Available.
std::optional<uint32_t> BlockLength(const uint8_t *Block, size_t Available) {
    if (Available < HeaderLength || std::memcmp(Block, Magic, sizeof Magic) != 0)
        return std::nullopt;
    const uint32_t Length = ReadLE32(Block + 4);
    // A stated length below the header, or beyond the bytes at hand, makes the block unusable.
    if (Length < HeaderLength || Length > Available)
        return std::nullopt;
    return Length;
}

std::optional<std::vector<uint8_t>> ReadBlock(const std::string &FileName) {
    auto Section = ReadElfSection(FileName, VersionSectionName);
    if (!Section)
        return std::nullopt;
    const auto Length = BlockLength(Section->data(), Section->size());
    if (!Length)
        return std::nullopt;
    // Section bytes past the stated length are dropped, so sizes and copies cover the block alone.
    Section->resize(*Length);
    return Section;
}

struct TRecord {
    uint32_t Length;
    std::string_view Path;
    const uint8_t *Value;
    uint32_t ValueLength;
};

// The record at Data, which has Available bytes up to the block's end; nothing when damaged.
std::optional<TRecord> ParseRecord(const uint8_t *Data, uint32_t Available) {
    const uint32_t Length = ReadLE16(Data);
    const uint32_t ValueLength = ReadLE16(Data + 2);
    if (Length < RecordHeaderLength || Length > Available)
        return std::nullopt;
    const char *Path = reinterpret_cast<const char *>(Data + RecordHeaderLength);
    // strnlen stops at the record's end. A path with no NUL there gets PathLength = Length - 8, so
    // ValueOffset exceeds Length and the record is refused.
    const size_t PathLength = ::strnlen(Path, Length - RecordHeaderLength);
    const uint32_t ValueOffset = Align4(RecordHeaderLength + PathLength + 1);
    if (ValueOffset > Length || ValueLength > Length - ValueOffset)
        return std::nullopt;
    // A text must end within its record, so that readers may stop at its NUL.
    const uint8_t *Value = Data + ValueOffset;
    if (ReadLE16(Data + 4) == TypeText && !std::memchr(Value, 0, ValueLength))
        return std::nullopt;
    return TRecord{Length, {Path, PathLength}, Value, ValueLength};
}

} // namespace

void AppendLE32(std::vector<uint8_t> &Data, uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Data.push_back(static_cast<uint8_t>(Value >> Shift));
}

uint32_t ReadLE32(const void *Data) {
    const auto *Bytes = static_cast<const uint8_t *>(Data);
    return uint32_t(Bytes[0]) | uint32_t(Bytes[1]) << 8 | uint32_t(Bytes[2]) << 16 |
           uint32_t(Bytes[3]) << 24;
}

std::vector<uint8_t> BuildVersionBlock(const std::vector<TVersionValue> &Values) {
    std::vector<uint8_t> Block(Magic, Magic + sizeof Magic);
    // Placeholder, overwritten with the finished length once every record is in.
    AppendLE32(Block, 0);
    for (const TVersionValue &Value : Values)
        AppendRecord(Block, Value);
    const uint32_t Length = static_cast<uint32_t>(Block.size());
    for (int Byte = 0; Byte < 4; ++Byte)
        Block[4 + Byte] = static_cast<uint8_t>(Length >> (8 * Byte));
    return Block;
}

std::vector<uint8_t> EncodeFixedFileInfo(const TFixedFileInfo &Info) {
    std::vector<uint8_t> Data;
    // 20 bytes: five 32-bit numbers in the struct's declaration order.
    for (uint32_t Value : {Info.FileVersionMS, Info.FileVersionLS, Info.ProductVersionMS,
                           Info.ProductVersionLS, Info.FileType})
        AppendLE32(Data, Value);
    return Data;
}

uint32_t GetFileVersionInfoSize(const std::string &FileName) {
    const auto Block = ReadBlock(FileName);
    // Zero doubles as the failure value, since a valid block has at least its eight-byte header.
    return Block ? static_cast<uint32_t>(Block->size()) : 0;
}

bool GetFileVersionInfo(const std::string &FileName, uint32_t Length, void *Data) {
    const auto Block = ReadBlock(FileName);
    if (!Block || Block->size() > Length)
        return false;
    std::memcpy(Data, Block->data(), Block->size());
    return true;
}

bool VerQueryValue(const void *Block, std::string_view Path, const void *&Value, uint32_t &Length) {
    const auto *Bytes = static_cast<const uint8_t *>(Block);
    if (!Bytes || std::memcmp(Bytes, Magic, sizeof Magic) != 0)
        return false;
    // Total comes from the block itself, so the buffer must hold that many bytes;
    // GetFileVersionInfo copies exactly the stated length.
    const uint32_t Total = ReadLE32(Bytes + 4);
    // There must be room for a record header before one is parsed. A parsed length of at least 8
    // always moves Offset forward.
    for (uint32_t Offset = HeaderLength; Offset + RecordHeaderLength <= Total;) {
        const auto Record = ParseRecord(Bytes + Offset, Total - Offset);
        if (!Record)
            return false;
        // The first record whose path matches wins when paths repeat.
        if (SameAsciiText(Record->Path, Path)) {
            Value = Record->Value;
            Length = Record->ValueLength;
            return true;
        }
        Offset += Record->Length;
    }
    return false;
}

} // namespace platform
