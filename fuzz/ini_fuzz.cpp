// Feeds arbitrary bytes to the INI parser as a file, then reads, writes in a batch and checks
// that everything not written reads back as before.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/inifile.h"

namespace {

// One folder per process id, so fuzzing processes running side by side never share a file.
const std::filesystem::path &FuzzFolder() {
    static const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("ini_fuzz." + std::to_string(::getpid()));
    return Folder;
}

// Runs once: it creates the folder on first use and registers its removal, contents and all, at
// process exit, with errors ignored.
const std::string &FuzzFile() {
    static const std::string Path = [] {
        std::filesystem::create_directories(FuzzFolder());
        std::atexit([] {
            std::error_code Ignored;
            std::filesystem::remove_all(FuzzFolder(), Ignored);
        });
        return (FuzzFolder() / "fuzz.ini").string();
    }();
    return Path;
}

std::string ReadAll(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Candidate names taken from the input itself, so that reads hit real sections and keys. Lines
// end at LF, CR or both.
std::vector<std::pair<std::string, std::string>> Names(const std::string &Text) {
    std::vector<std::pair<std::string, std::string>> Result;
    std::string Section;
    size_t Pos = 0;
    // At most 64 pairs are collected per input. Keys found before any header pair with the empty
    // section name, and a CR LF ending yields an empty line between the two bytes that matches
    // nothing.
    while (Pos < Text.size() && Result.size() < 64) {
        size_t End = Text.find_first_of("\r\n", Pos);
        if (End == std::string::npos)
            End = Text.size();
        const std::string Line = Text.substr(Pos, End - Pos);
        // A line counts as a header when a '[' comes before its first ']', anywhere on the line;
        // the text between them is taken as the section name, blanks and all.
        const size_t Open = Line.find('['), Close = Line.find(']');
        if (Open != std::string::npos && Close != std::string::npos && Open < Close)
            Section = Line.substr(Open + 1, Close - Open - 1);
        else if (const size_t Equals = Line.find('='); Equals != std::string::npos)
            Result.emplace_back(Section, Line.substr(0, Equals));
        Pos = End + 1;
    }
    return Result;
}

void Check(bool Condition) {
    if (!Condition)
        std::abort();
}

// Blanks and tabs are trimmed at both ends and only ASCII capitals are lowered, so "  Fuzz " and
// "fuzz" compare equal.
std::string Canonical(const std::string &Name) {
    const size_t First = Name.find_first_not_of(" \t");
    if (First == std::string::npos)
        return "";
    std::string Result = Name.substr(First, Name.find_last_not_of(" \t") - First + 1);
    for (char &Ch : Result)
        if (Ch >= 'A' && Ch <= 'Z')
            Ch = static_cast<char>(Ch + 32);
    return Result;
}

// A section holding ']' or a line break, a key holding '=' or a line break, or a key whose trimmed
// form starts with '[' or ';' is one that WriteString is checked to refuse below. A key that trims
// to nothing still counts as writable.
bool Writable(const std::string &Section, const std::string &Key) {
    const std::string Trimmed = Canonical(Key);
    return Section.find_first_of("]\r\n") == std::string::npos &&
           Key.find_first_of("=\r\n") == std::string::npos &&
           (Trimmed.empty() || (Trimmed[0] != '[' && Trimmed[0] != ';'));
}

// The value as it lands in the file: line breaks become blanks.
std::string Landed(const std::string &Value) {
    std::string Result;
    // A CR right before an LF is dropped and that LF becomes one blank, so "a\r\nb" lands as "a
    // b"; a lone CR or LF also becomes a blank.
    for (size_t I = 0; I < Value.size(); ++I)
        if (!(Value[I] == '\r' && I + 1 < Value.size() && Value[I + 1] == '\n'))
            Result += Value[I] == '\r' || Value[I] == '\n' ? ' ' : Value[I];
    return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    const std::string Text(reinterpret_cast<const char *>(Data), Size);
    const std::string &Path = FuzzFile();
    std::filesystem::remove(Path);
    std::ofstream(Path, std::ios::binary) << Text;

    const auto Pairs = Names(Text);
    std::map<std::pair<std::string, std::string>, std::string> Before;
    platform::TIniFile Ini(Path);
    for (const auto &[Section, Key] : Pairs) {
        // The "\x01" default tells a missing key apart from an empty value in every later
        // comparison. ReadInteger's result is discarded.
        Before[{Section, Key}] = Ini.ReadString(Section, Key, "\x01");
        Ini.ReadInteger(Section, Key, 0);
    }
    // Only the section list is kept: it supplies the erase choices and is compared against the
    // marked file's list.
    const std::vector<std::string> Sections = Ini.ReadSections();
    for (const std::string &Section : Sections)
        Ini.ReadSectionKeys(Section);
    // A section read whole gives the first line of each key as the key-by-key reads did.
    for (const auto &[Section, Key] : Pairs) {
        const std::string Wanted = Canonical(Key);
        std::string First = "\x01";
        bool Found = false;
        // Only the first entry whose trimmed, lowered ident matches is taken, so with duplicate
        // keys it is the first that must equal ReadString's value.
        Ini.ReadSection(Section, [&](std::string_view Ident, std::string_view Value) {
            if (!Found && Canonical(std::string(Ident)) == Wanted) {
                First = Value;
                Found = true;
            }
        });
        Check(First == Before[{Section, Key}]);
    }

    // The input's first bytes choose what to erase and write, so every section gets its turn.
    const size_t Pick = Size == 0 ? 0 : Data[0];
    // A Choice equal to Sections.size() erases a section literally named "none"; with 3 sections
    // and a Pick of 7, Choice is 3.
    const size_t Choice = Pick % (Sections.size() + 1);
    const std::string Erased = Choice < Sections.size() ? Sections[Choice] : std::string("none");
    // Up to 40 bytes from the middle of the input; Size / 2 never exceeds Size, so substr cannot
    // throw.
    const std::string Value = Text.substr(Size / 2, 40);
    // Pick / 7 picks the target pair independently of the erase choice; with no pairs, section "S"
    // and key "k" are used.
    const auto &Chosen = Pairs.empty() ? std::pair<std::string, std::string>("S", "k")
                                       : Pairs[(Pick / 7) % Pairs.size()];
    const std::string &Target = Chosen.first, &Key = Chosen.second;
    const bool CanWrite = Writable(Target, Key);
    // For a pair that Writable rejects, WriteString must throw EIniFileError; returning normally
    // aborts the run.
    if (!CanWrite) {
        try {
            Ini.WriteString(Target, Key, Value);
            std::abort();
        } catch (const platform::EIniFileError &) {
        }
    }
    // One batch, run alike on the plain and the marked file, so that their bytes can be compared
    // afterwards.
    const auto Change = [&](platform::TIniFile &File) {
        File.Batch([&] {
            File.EraseSection(Erased);
            if (CanWrite)
                File.WriteString(Target, Key, Value);
            File.WriteInteger("Fuzz", "n", static_cast<int32_t>(Size));
            const platform::TIniValue Whole[] = {{"a", Value}, {"b", "2"}};
            File.WriteSection("FuzzWhole", Whole);
        });
    };
    Change(Ini);

    // A byte-order mark before the text changes nothing read, and stays first with every other
    // byte written as without it.
    const std::string Mark = "\xEF\xBB\xBF";
    // Skipped when the input already starts with the UTF-8 byte-order mark.
    if (Text.compare(0, Mark.size(), Mark) != 0) {
        const std::string MarkedPath = Path + ".marked";
        std::ofstream(MarkedPath, std::ios::binary) << Mark + Text;
        platform::TIniFile Marked(MarkedPath);
        for (const auto &[Name, Old] : Before)
            Check(Marked.ReadString(Name.first, Name.second, "\x01") == Old);
        Check(Marked.ReadSections() == Sections);
        Change(Marked);
        // The marked file must hold the mark followed by exactly the bytes written to the plain
        // file.
        Check(ReadAll(MarkedPath) == Mark + ReadAll(Path));
        std::filesystem::remove(MarkedPath);
    }

    // A fresh object reads from disk; both must agree with what was written and kept.
    platform::TIniFile Again(Path);
    // Section and key are read in another case than they were written in, so the lookup must
    // ignore case.
    Check(Again.ReadInteger("fuzz", "N", -1) == static_cast<int32_t>(Size));
    Check(Again.ReadInteger("FuzzWhole", "b", -1) == 2);
    const std::string Expected = Landed(Value);
    const bool EdgeBlanks =
        !Expected.empty() && (Expected.front() == ' ' || Expected.front() == '\t' ||
                              Expected.back() == ' ' || Expected.back() == '\t');
    // No exact read-back for values with a blank or tab at either end. None either when the later
    // WriteInteger overwrites the target "fuzz"/"n", or when WriteSection replaces "fuzzwhole".
    if (CanWrite && !EdgeBlanks && !(Canonical(Target) == "fuzz" && Canonical(Key) == "n") &&
        Canonical(Target) != "fuzzwhole")
        Check(Again.ReadString(Target, Key, "") == Expected);
    for (const auto &[Name, Old] : Before) {
        const auto &[Section, Key2] = Name;
        const std::string Now = Again.ReadString(Section, Key2, "\x01");
        // Disk and the object that wrote must agree on every pair. Only pairs outside the erased,
        // target and two written sections must still hold their value from before.
        Check(Now == Ini.ReadString(Section, Key2, "\x01"));
        const std::string Which = Canonical(Section);
        if (Which != Canonical(Erased) && Which != Canonical(Target) && Which != "fuzz" &&
            Which != "fuzzwhole")
            Check(Now == Old);
    }
    return 0;
}
