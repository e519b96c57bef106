#include "platform/keptcopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/homefolder.h"
#include "platform/links.h"

namespace platform::detail {

namespace {

// While a save of ours runs, its copy is no leftover: a list locked for longer than a save
// takes is left with its copies, untold.
constexpr std::chrono::seconds SaveWait{2};

// The whole path from the root, every link in its folders followed, so that each way to the
// file gives it one name.
std::string WholePath(const std::string &Target) {
    std::error_code Error;
    const std::filesystem::path Whole =
        std::filesystem::weakly_canonical(std::filesystem::absolute(Target, Error), Error);
    return Error ? std::filesystem::absolute(Target, Error).lexically_normal().string()
                 : Whole.string();
}

std::string Encoded(const std::string &Path) {
    std::string Name;
    for (const char C : Path)
        Name += C == '%' ? "%25" : C == '/' ? "%2F" : std::string(1, C);
    return Name;
}

// A path too long for a name keeps its end, which names the file, cut at a whole character and
// marked as cut.
std::string CopyName(const std::string &Path, int Number) {
    const std::string Prefix = Number == 1 ? "" : std::to_string(Number) + ".";
    const size_t Room = size_t{NAME_MAX} - Prefix.size();
    if (Path.size() <= Room)
        return Prefix + Path;
    constexpr std::string_view Cut = "\u2026";
    size_t From = Path.size() - (Room - Cut.size());
    while (From < Path.size() && (static_cast<unsigned char>(Path[From]) & 0xC0) == 0x80)
        ++From;
    return Prefix + std::string(Cut) + Path.substr(From);
}

// The number a copy's name gives it: 1 for a name without one.
int NumberOf(std::string_view Name) {
    int Number = 0;
    const auto [End, Error] = std::from_chars(Name.data(), Name.data() + Name.size(), Number);
    return Error == std::errc() && End != Name.data() + Name.size() && *End == '.' && Number > 1
               ? Number
               : 1;
}

// Each name in Folder that is a copy of the file whose encoded path is Path, by its number.
std::map<int, std::string> CopiesIn(int Folder, const std::string &Path) {
    std::map<int, std::string> Copies;
    // A walk of its own, from the start, which leaves Folder's descriptor as it was.
    const int Walk = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR *)> Entries(Walk >= 0 ? ::fdopendir(Walk) : nullptr,
                                                       ::closedir);
    if (!Entries) {
        if (Walk >= 0)
            ::close(Walk);
        return Copies;
    }
    while (const dirent *Entry = ::readdir(Entries.get())) {
        const int Number = NumberOf(Entry->d_name);
        if (Entry->d_name == CopyName(Path, Number))
            Copies.emplace(Number, Entry->d_name);
    }
    return Copies;
}

bool SameBytes(int One, int Other, off_t Size) {
    char Block[2][64 * 1024];
    for (off_t At = 0; At < Size;) {
        const auto Part = static_cast<size_t>(std::min<off_t>(sizeof Block[0], Size - At));
        const ssize_t Got = ::pread(One, Block[0], Part, At);
        if (Got <= 0 || ::pread(Other, Block[1], static_cast<size_t>(Got), At) != Got ||
            std::memcmp(Block[0], Block[1], static_cast<size_t>(Got)) != 0)
            return false;
        At += Got;
    }
    return true;
}

enum class Holds { NoFile, Same, Other };

// What the copy Name holds against the Size bytes of File. Opened without following a link or
// waiting on a pipe: only a file is a copy.
Holds Compare(int Folder, const std::string &Name, int File, off_t Size) {
    const Descriptor Copy(
        ::openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat Info;
    if (Copy.Get() < 0 || ::fstat(Copy.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return Holds::NoFile;
    return Info.st_size == Size && SameBytes(Copy.Get(), File, Size) ? Holds::Same : Holds::Other;
}

// The copies of the file whose encoded path is Path that hold something other than its Size
// bytes in File, by number; those that hold the same are removed.
std::map<int, std::string> KeepDiffering(int Folder, const std::string &Path, int File,
                                         off_t Size) {
    std::map<int, std::string> Copies = CopiesIn(Folder, Path);
    std::erase_if(Copies, [&](const auto &Copy) {
        const Holds What = Compare(Folder, Copy.second, File, Size);
        if (What == Holds::Same)
            ::unlinkat(Folder, Copy.second.c_str(), 0);
        return What != Holds::Other;
    });
    return Copies;
}

// Each missing folder on the way, private to the user, as the base directory rules ask.
void MakeFolder(const std::filesystem::path &Folder) {
    if (::mkdir(Folder.c_str(), 0700) == 0 || errno != ENOENT)
        return;
    MakeFolder(Folder.parent_path());
    ::mkdir(Folder.c_str(), 0700);
}

// A folder, or a link to one, that another user put where the user's own is expected, as in a
// shared temporary folder, would give that user the copies or their names.
Descriptor OpenOwnFolder(const std::string &Path) {
    struct stat Info;
    if (Path.empty() || ::lstat(Path.c_str(), &Info) != 0 ||
        (S_ISLNK(Info.st_mode) && Info.st_uid != ::geteuid()))
        return Descriptor();
    Descriptor Folder(::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder.Get() < 0 || ::fstat(Folder.Get(), &Info) != 0 || Info.st_uid != ::geteuid())
        return Descriptor();
    // A folder that an earlier version made with the umask's mode shows every list's path.
    if ((Info.st_mode & 07777) != 0700 && ::fchmod(Folder.Get(), 0700) != 0)
        return Descriptor();
    return Folder;
}

struct Stored {
    Descriptor Copy;
    std::string Name;
};

bool Fill(int From, int Copy, off_t Size) {
    return CopyBytes(From, Copy, Size) && ::fsync(Copy) == 0;
}

// The copy under the first free name from Number on. An unnamed file gets its name only once it
// is whole, so that a kill while copying leaves no part of a copy.
std::optional<Stored> Store(int Folder, int From, off_t Size, const std::string &Path, int Number) {
    Descriptor Copy(::openat(Folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    const bool Unnamed = Copy.Get() >= 0;
    if (Unnamed && !Fill(From, Copy.Get(), Size))
        return std::nullopt;
    for (;; ++Number) {
        std::string Name = CopyName(Path, Number);
        if (Unnamed) {
            if (LinkUnnamed(Copy.Get(), Name, Folder))
                return Stored{std::move(Copy), std::move(Name)};
        } else if (Copy = Descriptor(::openat(Folder, Name.c_str(),
                                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                              0600));
                   Copy.Get() >= 0) {
            if (Fill(From, Copy.Get(), Size))
                return Stored{std::move(Copy), std::move(Name)};
            ::unlinkat(Folder, Name.c_str(), 0);
            return std::nullopt;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
}

// The lowest number that none of Copies has.
int FirstFree(const std::map<int, std::string> &Copies) {
    int Free = 1;
    for (const auto &Copy : Copies) {
        if (Copy.first != Free)
            break;
        ++Free;
    }
    return Free;
}

} // namespace

std::string KeptCopiesFolder() {
    const char *State = std::getenv("XDG_STATE_HOME");
    if (State && State[0] == '/')
        return std::string(State) + "/Tolbrane";
    const std::string Home = HomeFolder();
    return Home.empty() ? "" : (std::filesystem::path(Home) / ".local/state/Tolbrane").string();
}

std::optional<KeptCopy> KeptCopy::Make(int File, off_t Size, const std::string &Target) {
    const std::string Folder = KeptCopiesFolder();
    if (!Folder.empty())
        MakeFolder(Folder);
    Descriptor Own = OpenOwnFolder(Folder);
    if (Own.Get() < 0)
        return std::nullopt;
    const std::string Path = Encoded(WholePath(Target));
    const int Number = FirstFree(KeepDiffering(Own.Get(), Path, File, Size));
    std::optional<Stored> Copy = Store(Own.Get(), File, Size, Path, Number);
    if (!Copy)
        return std::nullopt;
    ::fsync(Own.Get());
    return KeptCopy(std::move(Own), std::move(Copy->Copy), Copy->Name, Folder + "/" + Copy->Name,
                    Size);
}

bool KeptCopy::PutBack(int File) const {
    return CopyBytes(FCopy.Get(), File, FSize) && ::ftruncate(File, FSize) == 0 &&
           ::fsync(File) == 0;
}

void KeptCopy::Remove() const {
    struct stat Named, Made;
    if (::fstatat(FFolder.Get(), FName.c_str(), &Named, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(FCopy.Get(), &Made) == 0 && SameFile(Named, Made))
        ::unlinkat(FFolder.Get(), FName.c_str(), 0);
}

} // namespace platform::detail

namespace platform {

// Under the list's lock, which a save of ours holds while its copy is its own.
std::vector<std::string> KeptCopiesOf(const std::string &File) {
    const std::optional<std::string> Real = detail::FollowLinks(ResolveFileName(File));
    const std::string Folder = detail::KeptCopiesFolder();
    const detail::Descriptor List(Real ? ::open(Real->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                       : -1);
    struct stat Info;
    if (List.Get() < 0 || ::fstat(List.Get(), &Info) != 0 || !S_ISREG(Info.st_mode) ||
        !detail::LockBefore(List.Get(), LOCK_SH,
                            std::chrono::steady_clock::now() + detail::SaveWait))
        return {};
    const detail::Descriptor Own = detail::OpenOwnFolder(Folder);
    std::vector<std::string> Paths;
    if (Own.Get() >= 0)
        for (const auto &Copy : detail::KeepDiffering(
                 Own.Get(), detail::Encoded(detail::WholePath(*Real)), List.Get(), Info.st_size))
            Paths.push_back(Folder + "/" + Copy.second);
    return Paths;
}

} // namespace platform
