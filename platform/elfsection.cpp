/*
 * Finds a named section in an ELF file and returns its bytes. The file's identification is checked
 * first: the magic number, this machine's byte order, and 32- or 64-bit class. Then the header of
 * that class is read, and the section table is walked entry by entry to find the section that
 * holds the names. Each section's name is looked up in that table. Every read goes through
 * TFileReader, which checks each range against the file size measured at opening, so damaged
 * offsets and sizes fail instead of reading past the end.
 */
#include "platform/elfsection.h"

#include <bit>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

struct TElf32 {
    using Ehdr = Elf32_Ehdr;
    using Shdr = Elf32_Shdr;
};

struct TElf64 {
    using Ehdr = Elf64_Ehdr;
    using Shdr = Elf64_Shdr;
};

// Headers are read straight into the system structs with no byte swapping, so only files in the
// machine's own byte order can be read.
constexpr unsigned char NativeData =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

class TFileReader {
public:
    // A path that is not a regular file, or whose size cannot be taken, leaves the stream closed,
    // so IsOpen is false.
    explicit TFileReader(const std::string &FileName) {
        std::error_code Error;
        if (!std::filesystem::is_regular_file(FileName, Error))
            return;
        FSize = std::filesystem::file_size(FileName, Error);
        if (!Error)
            FStream.open(FileName, std::ios::binary);
    }

    bool IsOpen() const { return FStream.is_open(); }

    // Reads Length bytes at Offset; fails for any range beyond the end of the file.
    bool Read(uint64_t Offset, uint64_t Length, void *Data) {
        // Written as a subtraction so that Offset plus Length cannot overflow; with FSize 8,
        // Offset 6 and Length 4 the read is refused.
        if (Offset > FSize || Length > FSize - Offset)
            return false;
        FStream.seekg(static_cast<std::streamoff>(Offset));
        FStream.read(static_cast<char *>(Data), static_cast<std::streamsize>(Length));
        return static_cast<bool>(FStream);
    }

    std::optional<std::vector<uint8_t>> ReadBlock(uint64_t Offset, uint64_t Length) {
        if (Offset > FSize || Length > FSize - Offset)
            return std::nullopt;
        // The range is checked before allocating, so a damaged section size can never ask for more
        // memory than the file holds.
        std::vector<uint8_t> Block(Length);
        if (!Read(Offset, Length, Block.data()))
            return std::nullopt;
        return Block;
    }

private:
    std::ifstream FStream;
    uint64_t FSize = 0;
};

template <class Elf> class TSectionTable {
public:
    TSectionTable(TFileReader &File, const typename Elf::Ehdr &Header)
        : FFile(File), FHeader(Header) {}

    std::optional<std::vector<uint8_t>> Find(std::string_view Name) {
        // An offset of 0 means the file has no section table. An entry size below the struct's
        // would make the entries overlap.
        if (FHeader.e_shoff == 0 || FHeader.e_shentsize < sizeof(typename Elf::Shdr))
            return std::nullopt;
        typename Elf::Shdr First;
        if (!Entry(0, First))
            return std::nullopt;
        // Counts too large for the header live in the first entry.
        const uint64_t Count = FHeader.e_shnum != 0 ? FHeader.e_shnum : First.sh_size;
        // SHN_XINDEX means the index did not fit in the header and sits in the first entry's
        // sh_link.
        const uint64_t NamesIndex =
            FHeader.e_shstrndx != SHN_XINDEX ? FHeader.e_shstrndx : First.sh_link;
        typename Elf::Shdr NamesHeader;
        if (NamesIndex >= Count || !Entry(NamesIndex, NamesHeader))
            return std::nullopt;
        const auto Names = Contents(NamesHeader);
        if (!Names)
            return std::nullopt;
        // Starts at 1 because entry 0 is the reserved null section. Only the first section with a
        // matching name is returned, even when it has no contents.
        for (uint64_t Index = 1; Index < Count; ++Index) {
            typename Elf::Shdr Section;
            if (!Entry(Index, Section))
                return std::nullopt;
            if (NameAt(*Names, Section.sh_name) == Name)
                return Contents(Section);
        }
        return std::nullopt;
    }

private:
    bool Entry(uint64_t Index, typename Elf::Shdr &Section) {
        // Entries lie e_shentsize apart; where that is larger than the struct, only the struct's
        // own bytes are read.
        return FFile.Read(FHeader.e_shoff + Index * FHeader.e_shentsize, sizeof Section, &Section);
    }

    std::optional<std::vector<uint8_t>> Contents(const typename Elf::Shdr &Section) {
        // A NOBITS section takes up no bytes in the file, so it has nothing to return.
        if (Section.sh_type == SHT_NOBITS)
            return std::nullopt;
        return FFile.ReadBlock(Section.sh_offset, Section.sh_size);
    }

    static std::string_view NameAt(const std::vector<uint8_t> &Names, uint64_t Offset) {
        if (Offset >= Names.size())
            return {};
        const char *Start = reinterpret_cast<const char *>(Names.data()) + Offset;
        // strnlen stops at the end of the table, so a name lacking its NUL ends there; an offset
        // beyond the table gives an empty name.
        return {Start, ::strnlen(Start, Names.size() - Offset)};
    }

    TFileReader &FFile;
    // A reference: the header must outlive the table, as FindSection's local one does.
    const typename Elf::Ehdr &FHeader;
};

template <class Elf>
std::optional<std::vector<uint8_t>> FindSection(TFileReader &File, std::string_view Name) {
    typename Elf::Ehdr Header;
    if (!File.Read(0, sizeof Header, &Header))
        return std::nullopt;
    return TSectionTable<Elf>(File, Header).Find(Name);
}

} // namespace

std::optional<std::vector<uint8_t>> ReadElfSection(const std::string &FileName,
                                                   std::string_view Name) {
    TFileReader File(FileName);
    unsigned char Ident[EI_NIDENT];
    if (!File.IsOpen() || !File.Read(0, sizeof Ident, Ident) ||
        std::memcmp(Ident, ELFMAG, SELFMAG) != 0 || Ident[EI_DATA] != NativeData)
        return std::nullopt;
    switch (Ident[EI_CLASS]) {
    case ELFCLASS32:
        return FindSection<TElf32>(File, Name);
    case ELFCLASS64:
        return FindSection<TElf64>(File, Name);
    default:
        return std::nullopt;
    }
}

} // namespace platform
