#include "platform/keptcopy.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/descriptor.h"

namespace platform::detail {

namespace {

constexpr int MostCopies = 100;

std::string Absolute(const std::string &Path) {
    std::error_code Ignored;
    return Path.starts_with('/') ? Path : std::filesystem::absolute(Path, Ignored).string();
}

// The whole path in one name. A path too long for a name keeps its end, which names the file,
// cut at a whole character and marked as cut.
std::string CopyName(const std::string &Target) {
    std::string Name;
    for (const char C : Absolute(Target))
        Name += C == '%' ? "%25" : C == '/' ? "%2F" : std::string(1, C);
    constexpr std::string_view Cut = "\u2026";
    const size_t Room = size_t{NAME_MAX} - Cut.size() - std::string_view(".100").size();
    if (Name.size() <= Room)
        return Name;
    size_t From = Name.size() - Room;
    while (From < Name.size() && (static_cast<unsigned char>(Name[From]) & 0xC0) == 0x80)
        ++From;
    return std::string(Cut) + Name.substr(From);
}

std::string Numbered(const std::string &Name, int Number) {
    return Number == 1 ? Name : Name + "." + std::to_string(Number);
}

// The copy under the first free name. An unnamed file gets its name only once it is whole, so
// that a kill while copying leaves no part of a copy.
std::optional<std::string> Store(int From, off_t Size, const std::string &Folder,
                                 const std::string &Name) {
    Descriptor Copy(::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    const bool Unnamed = Copy.Get() >= 0;
    if (Unnamed && (!CopyBytes(From, Copy.Get(), Size) || ::fsync(Copy.Get()) != 0))
        return std::nullopt;
    for (int Number = 1; Number <= MostCopies; ++Number) {
        const std::string Path = Folder + "/" + Numbered(Name, Number);
        if (Unnamed) {
            if (LinkUnnamed(Copy.Get(), Path))
                return Path;
        } else if (const Descriptor Named(
                       ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
                   Named.Get() >= 0) {
            if (CopyBytes(From, Named.Get(), Size) && ::fsync(Named.Get()) == 0)
                return Path;
            ::unlink(Path.c_str());
            return std::nullopt;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::string KeptCopiesFolder() {
    const char *State = std::getenv("XDG_STATE_HOME");
    if (State && State[0] == '/')
        return std::string(State) + "/Tolbrane";
    const char *Home = std::getenv("HOME");
    return std::string(Home ? Home : "") + "/.local/state/Tolbrane";
}

std::optional<KeptCopy> KeptCopy::Make(int File, off_t Size, const std::string &Target) {
    const std::string Folder = KeptCopiesFolder();
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    if (Error)
        return std::nullopt;
    std::optional<std::string> Path = Store(File, Size, Folder, CopyName(Target));
    if (!Path)
        return std::nullopt;
    SyncFolder(Folder);
    return KeptCopy(std::move(*Path), Size);
}

bool KeptCopy::PutBack(int File) const {
    const Descriptor Copy(::open(FPath.c_str(), O_RDONLY | O_CLOEXEC));
    return Copy.Get() >= 0 && CopyBytes(Copy.Get(), File, FSize) && ::ftruncate(File, FSize) == 0 &&
           ::fsync(File) == 0;
}

void KeptCopy::Remove() const {
    ::unlink(FPath.c_str());
}

} // namespace platform::detail
