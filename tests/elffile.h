// Small ELF files made in memory, for tests of readers of program files.
#pragma once

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <string>
#include <vector>

namespace elffile {

using Bytes = std::vector<uint8_t>;

// One section to put in the file: its name and its raw contents, which MakeElf writes with type
// SHT_PROGBITS.
struct TSection {
    std::string Name;
    Bytes Data;
};

// The traits pick the 32- or 64-bit header layouts and the class byte that MakeElf writes into
// e_ident.
struct TElf32 {
    using Ehdr = Elf32_Ehdr;
    using Shdr = Elf32_Shdr;
    static constexpr unsigned char Class = ELFCLASS32;
};
struct TElf64 {
    using Ehdr = Elf64_Ehdr;
    using Shdr = Elf64_Shdr;
    static constexpr unsigned char Class = ELFCLASS64;
};

// Copies Value's bytes, as they lie in memory, to Offset, first growing File with zero bytes when
// it ends too soon. For example, a 64-byte header put at offset 0 of an empty File makes it 64
// bytes long.
template <class T> void Put(Bytes &File, size_t Offset, const T &Value) {
    if (File.size() < Offset + sizeof Value)
        File.resize(Offset + sizeof Value);
    std::memcpy(File.data() + Offset, &Value, sizeof Value);
}

// A little-endian relocatable file: header, the sections' contents, the name table, then the
// section headers (the null entry, the sections in order, the name table last).
template <class Elf = TElf64> Bytes MakeElf(const std::vector<TSection> &Sections) {
    Bytes File(sizeof(typename Elf::Ehdr));
    // The name table starts with a NUL so that offset 0 is the empty name, and the header list
    // starts with the zeroed null entry.
    std::string Names(1, '\0');
    std::vector<typename Elf::Shdr> Headers(1);
    auto AddSection = [&](const std::string &Name, const Bytes &Data, uint32_t Type) {
        typename Elf::Shdr Header{};
        // Each name's offset is the table's size before the name is appended. For example, the
        // first section, ".text", gets offset 1, and the next name starts at 1 + 5 + 1 = 7.
        Header.sh_name = static_cast<uint32_t>(Names.size());
        Header.sh_type = Type;
        Header.sh_offset = File.size();
        Header.sh_size = Data.size();
        Names += Name + '\0';
        File.insert(File.end(), Data.begin(), Data.end());
        Headers.push_back(Header);
    };
    for (const TSection &Section : Sections)
        AddSection(Section.Name, Section.Data, SHT_PROGBITS);
    // The table's own name has to be inside the table before the table is copied into the file, so
    // it is appended here, ahead of the copy.
    const uint32_t TableName = static_cast<uint32_t>(Names.size());
    Names += std::string(".shstrtab") + '\0';
    // The table is copied at this point, so the empty name and NUL that AddSection then appends
    // for it never reach the file.
    AddSection("", Bytes(Names.begin(), Names.end()), SHT_STRTAB);
    // AddSection gave this header the offset of the table's end, so it is pointed at ".shstrtab"
    // instead.
    Headers.back().sh_name = TableName;
    // Pads the file to a multiple of 8 so the section headers that follow start aligned; for
    // example, 75 bytes become (75 + 7) & ~7 = 80.
    File.resize((File.size() + 7) & ~size_t(7));

    typename Elf::Ehdr Header{};
    std::memcpy(Header.e_ident, ELFMAG, SELFMAG);
    Header.e_ident[EI_CLASS] = Elf::Class;
    Header.e_ident[EI_DATA] = ELFDATA2LSB;
    Header.e_ident[EI_VERSION] = EV_CURRENT;
    Header.e_type = ET_REL;
    Header.e_version = EV_CURRENT;
    Header.e_ehsize = sizeof Header;
    // The section headers go right after the padding, so their offset is the size the file has
    // reached so far.
    Header.e_shoff = File.size();
    Header.e_shentsize = sizeof(typename Elf::Shdr);
    Header.e_shnum = static_cast<uint16_t>(Headers.size());
    // The name table is the last header added, hence the count minus one.
    Header.e_shstrndx = static_cast<uint16_t>(Headers.size() - 1);
    for (const auto &Section : Headers)
        Put(File, File.size(), Section);
    // The file header is written last, once e_shoff and the counts are known; its space was
    // reserved when File was created.
    Put(File, 0, Header);
    return File;
}

} // namespace elffile
