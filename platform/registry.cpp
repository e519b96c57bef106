#include "platform/registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/asciicase.h"
#include "platform/descriptor.h"
#include "platform/homefolder.h"
#include "platform/links.h"
#include "platform/replacefile.h"

namespace platform {

namespace {

bool SameKey(std::string_view Key) {
    if (Key.starts_with('\\'))
        Key.remove_prefix(1);
    if (Key.ends_with('\\'))
        Key.remove_suffix(1);
    return SameAsciiText(Key, RunKey);
}

// A relative XDG_CONFIG_HOME is invalid and ignored, as an unset one.
std::string AutostartFolder() {
    const char *Config = std::getenv("XDG_CONFIG_HOME");
    if (Config && *Config == '/')
        return std::string(Config) + "/autostart";
    const std::string Home = HomeFolder();
    return Home.empty() ? "" : Home + "/.config/autostart";
}

std::string EntryFileName(std::string_view ValueName) {
    if (ValueName.empty() || ValueName == "." || ValueName == ".." ||
        ValueName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return "";
    std::string Name;
    for (const char C : ValueName)
        Name += C == ' ' ? '-' : AsciiLower(C);
    return Name + ".desktop";
}

// Length of the UTF-8 sequence at Text[I], or 0 when it is not a valid one.
size_t Utf8Length(std::string_view Text, size_t I) {
    const auto Byte = [&](size_t K) { return static_cast<unsigned char>(Text[K]); };
    const unsigned char Lead = Byte(I);
    if (Lead < 0x80)
        return 1;
    const size_t Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC2 ? 2 : 0;
    if (Length == 0 || Lead > 0xF4 || I + Length > Text.size())
        return 0;
    char32_t Code = Lead & (0x7F >> Length);
    for (size_t K = 1; K < Length; ++K) {
        if ((Byte(I + K) & 0xC0) != 0x80)
            return 0;
        Code = Code << 6 | (Byte(I + K) & 0x3F);
    }
    const bool Overlong = (Length == 3 && Code < 0x800) || (Length == 4 && Code < 0x10000);
    const bool Surrogate = Code >= 0xD800 && Code <= 0xDFFF;
    return Overlong || Surrogate || Code > 0x10FFFF ? 0 : Length;
}

// An entry is UTF-8 text without control characters other than the three that have escapes.
bool Representable(std::string_view Text) {
    for (size_t I = 0; I < Text.size();) {
        const unsigned char C = Text[I];
        if ((C < 0x20 && C != '\t' && C != '\n' && C != '\r') || C == 0x7F)
            return false;
        const size_t Length = Utf8Length(Text, I);
        if (Length == 0)
            return false;
        I += Length;
    }
    return !Text.empty();
}

// The escapes of a string value, undone by readers before anything else.
std::string EscapeString(std::string_view Text) {
    std::string Out;
    for (const char C : Text)
        switch (C) {
        case '\\':
            Out += "\\\\";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\t':
            Out += "\\t";
            break;
        case '\r':
            Out += "\\r";
            break;
        default:
            Out += C;
        }
    return Out;
}

// One quoted word: nothing in the path can split it, expand or run anything.
std::string ExecWord(std::string_view Path) {
    std::string Word = "\"";
    for (const char C : Path) {
        if (C == '"' || C == '`' || C == '$' || C == '\\')
            Word += '\\';
        Word += C;
    }
    return EscapeString(Word + '"');
}

} // namespace

TRegistry::~TRegistry() {
    CloseKey();
}

bool TRegistry::OpenKey(std::string_view Key, bool /*CanCreate*/) {
    CloseKey();
    if (RootKey != HKEY_LOCAL_MACHINE || !SameKey(Key))
        return false;
    FFolder = AutostartFolder();
    return !FFolder.empty();
}

void TRegistry::CloseKey() {
    if (FChanged && !LazyWrite) {
        const int Fd = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0) {
            ::fsync(Fd);
            ::close(Fd);
        }
    }
    FFolder.clear();
    FChanged = false;
}

void TRegistry::WriteString(std::string_view Name, std::string_view Data) {
    const std::string Refused = "Failed to set data for '" + std::string(Name) + "'";
    const std::string FileName = EntryFileName(Name);
    // The program of an Exec line may not hold "=". Nor "%": its escape "%%" is undone only
    // after some desktops have looked for the program under the escaped name, and not found it.
    if (FFolder.empty() || FileName.empty() || !Representable(Name) || !Representable(Data) ||
        Data.find_first_of("=%") != std::string_view::npos)
        throw ERegistryException(Refused);
    std::error_code Error;
    std::filesystem::create_directories(FFolder, Error);
    const std::string Content = "[Desktop Entry]\nType=Application\nName=" + EscapeString(Name) +
                                "\nExec=" + ExecWord(Data) + "\nX-GNOME-Autostart-enabled=true\n";
    // Replaced whole, so that the desktop finds the old entry or the new one, never a part; an
    // entry that is a link is written through, as lists and settings files are.
    const auto Write = [&Content](int Fd) { return detail::WriteAll(Fd, Content); };
    const std::optional<std::string> Entry = detail::FollowLinks(FFolder + "/" + FileName);
    if (Error || !Entry)
        throw ERegistryException(Refused);
    if (const detail::ReplaceResult Result = detail::ReplaceFile(*Entry, Content.size(), Write);
        !Result.Done())
        throw ERegistryException(Refused + Result.Why());
    FChanged = true;
}

bool TRegistry::DeleteValue(std::string_view Name) {
    const std::string FileName = EntryFileName(Name);
    if (FFolder.empty() || FileName.empty() || ::unlink((FFolder + "/" + FileName).c_str()) != 0)
        return false;
    FChanged = true;
    return true;
}

} // namespace platform
