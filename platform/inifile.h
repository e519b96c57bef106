// INI-file access: sections of key=value lines, names matched without regard to ASCII case.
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
    // readers that go through a section whole: nothing of it is copied or indexed.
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
