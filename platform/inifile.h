// INI-file access: sections of key=value lines, names matched without regard to ASCII case.
//
// The pieces behind it, each kept for what it measurably buys:
// - inimodel: the file as sections of views into the bytes read, so that what no write touches
//   goes back byte for byte and a load costs one pass over the headers.
// - initext: the line syntax (headers, key lines, line ends, quoting), in one place for reader
//   and writer.
// - bulkallocator: the file's bytes and its section table in 2 MiB pages; without them a list of
//   100,000 loads several times as slowly, the first touches of 4 KiB pages costing more than
//   the parsing.
// - nameindex: sections and the keys of long sections found by name in one probe, no strings
//   copied; with std::unordered_map a long section read key by key costs several times the
//   same section read whole.
// - arena: the lines a write adds, in a few large chunks that never move; a std::string each
//   makes saving a long list take half as long again or more.
// - blockwriter: the pieces of a save gathered into 64 KiB writes, never the whole file at
//   once, so that a save needs no memory that grows with the file beyond the model.
// - replacefile, keptcopy, descriptor: saves that leave the old file or the new one whole
//   (atomic replacement through unnamed temporary files where the new file can have all the old
//   one had, refusal of targets that are not regular files); elsewhere an in-place write with
//   its room made sure of first and the old content kept aside until the new is synced. Saves
//   and reads take turns under the file's lock, and none waits long for another program's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Raised for every refused write or erasure: "Unable to write to <file>".
class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TIniValue {
    std::string_view Ident, Value;
};

class TIniFile {
public:
    explicit TIniFile(std::string FileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const std::string &FileName() const { return FFileName; }

    std::string ReadString(std::string_view Section, std::string_view Ident,
                           std::string_view Default);
    int32_t ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default);
    bool ReadBool(std::string_view Section, std::string_view Ident, bool Default);
    bool SectionExists(std::string_view Section);
    // Section names in file order, duplicates included.
    std::vector<std::string> ReadSections();
    // Key names of the section (the first of that name) in file order.
    std::vector<std::string> ReadSectionKeys(std::string_view Section);
    // Each key line of the section (the first of that name) in file order, repeated keys
    // included, with its value as ReadString gives it; the views last until Each returns. For
    // readers that go through a section whole: nothing of it is copied or indexed. Each may read
    // through this object and sees the file as it was when ReadSection began; a write or a Batch
    // from inside Each would change the lines being gone through, and is refused with
    // std::logic_error.
    void
    ReadSection(std::string_view Section,
                const std::function<void(std::string_view Ident, std::string_view Value)> &Each);

    void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value);
    void WriteBool(std::string_view Section, std::string_view Ident, bool Value);
    void EraseSection(std::string_view Section);
    // Every section of the name goes and one new section holding Values in their order comes
    // at the end of the file, as EraseSection followed by a WriteString of each value would
    // leave it when the keys differ.
    void WriteSection(std::string_view Section, std::span<const TIniValue> Values);

    // Runs Changes with the file read once at the start and every write held in memory, then
    // replaces the file once. When Changes throws or the replacement is refused, nothing of
    // the batch reaches the file and the exception goes on to the caller.
    void Batch(const std::function<void()> &Changes);

private:
    struct Impl;
    std::string FFileName;
    std::unique_ptr<Impl> FImpl;
};

} // namespace platform
