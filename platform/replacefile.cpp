#include "platform/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/files.h"

namespace platform::detail {

namespace {

struct TestSettings {
    std::function<void(ReplaceStep)> Hook;
    bool NamedOnly = false;
};

TestSettings &ForTest() {
    static TestSettings Settings;
    return Settings;
}

void Reached(ReplaceStep Step) {
    if (ForTest().Hook)
        ForTest().Hook(Step);
}

constexpr std::string_view TempMark = ".tmp";
constexpr size_t TempDigits = 12;

std::string TempName(const std::string &Target) {
    thread_local std::mt19937_64 Random{std::random_device{}()};
    static const char Digits[] = "0123456789abcdef";
    std::string Name = ExtractFilePath(Target) + "." + ExtractFileName(Target) + TempMark.data();
    uint64_t Bits = Random();
    for (size_t I = 0; I < TempDigits; ++I, Bits >>= 4)
        Name += Digits[Bits & 15];
    return Name;
}

bool IsTempNameOf(std::string_view Entry, std::string_view Prefix) {
    return Entry.size() == Prefix.size() + TempDigits && Entry.starts_with(Prefix) &&
           std::all_of(Entry.begin() + static_cast<ptrdiff_t>(Prefix.size()), Entry.end(),
                       [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); });
}

bool SameFile(const struct stat &A, const struct stat &B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

void SyncFolder(const std::string &Folder) {
    const Descriptor Dir(
        ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() >= 0)
        ::fsync(Dir.Get());
}

// A save holds a lock on its temporary file from before the file has a name until it has
// none, so one that can be locked was left by a save that was killed.
void RemoveAbandoned(const std::string &Target) {
    const std::string Folder = ExtractFilePath(Target);
    const std::string Prefix = "." + ExtractFileName(Target) + TempMark.data();
    const std::unique_ptr<DIR, int (*)(DIR *)> Dir(::opendir(Folder.empty() ? "." : Folder.c_str()),
                                                   ::closedir);
    if (!Dir)
        return;
    while (const dirent *Entry = ::readdir(Dir.get())) {
        if (!IsTempNameOf(Entry->d_name, Prefix))
            continue;
        const std::string Path = Folder + Entry->d_name;
        const Descriptor File(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat Held, Named;
        if (File.Get() >= 0 && ::flock(File.Get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstat(File.Get(), &Held) == 0 && S_ISREG(Held.st_mode) &&
            ::lstat(Path.c_str(), &Named) == 0 && SameFile(Held, Named))
            ::unlink(Path.c_str());
    }
}

// How one way of replacing ended.
enum class Outcome { Done, Refused, FolderRefused, NoUnnamedFiles };

Outcome CreateFailure(int Error) {
    return Error == EACCES || Error == EPERM || Error == EROFS ? Outcome::FolderRefused
                                                               : Outcome::Refused;
}

// The attribute holding a file's access list, which the mode's group bits only summarise.
constexpr std::string_view AccessList = "system.posix_acl_access";

// Every extended attribute of From, its access list among them. Only one that the system
// keeps for those with the right to set it may be left behind, and never the access list,
// without which the new file would let the whole owning group in as far as the list's mask.
bool CopyAttributes(const std::string &From, int To) {
    const ssize_t Size = ::listxattr(From.c_str(), nullptr, 0);
    if (Size < 0)
        return errno == ENOTSUP;
    std::string Names(static_cast<size_t>(Size), '\0');
    const ssize_t Listed = ::listxattr(From.c_str(), Names.data(), Names.size());
    if (Listed < 0)
        return false;
    Names.resize(static_cast<size_t>(Listed));
    for (size_t At = 0; At < Names.size(); At = Names.find('\0', At) + 1) {
        const char *Name = Names.c_str() + At;
        const ssize_t Length = ::getxattr(From.c_str(), Name, nullptr, 0);
        std::string Value(static_cast<size_t>(std::max<ssize_t>(Length, 0)), '\0');
        const ssize_t Got =
            Length < 0 ? -1 : ::getxattr(From.c_str(), Name, Value.data(), Value.size());
        if (Got < 0 && errno == ENODATA)
            continue; // gone meanwhile
        if (Got < 0)
            return false;
        Value.resize(static_cast<size_t>(Got));
        if (::fsetxattr(To, Name, Value.data(), Value.size(), 0) != 0 &&
            ((errno != EPERM && errno != EACCES) || Name == AccessList))
            return false;
    }
    return true;
}

// The old file's owner, attributes and mode, given before any content so that no reader the
// old file kept out gets in meanwhile. Only root may give the file back to its owner, and only
// a member to its group; a group that is not the old one gets what others had.
bool Dress(int Fd, const std::string &Target, const struct stat &Old) {
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0)
        ::fchown(Fd, static_cast<uid_t>(-1), Old.st_gid);
    struct stat Now;
    if (::fstat(Fd, &Now) != 0 || !CopyAttributes(Target, Fd))
        return false;
    const mode_t Mode = Old.st_mode & 07777;
    const mode_t AsOthers = (Mode & ~(S_IRWXG | S_ISGID)) | (Mode & S_IRWXO) << 3;
    return ::fchmod(Fd, Now.st_gid == Old.st_gid ? Mode : AsOthers) == 0;
}

// The new content, complete and synced.
bool Fill(int Fd, const std::string &Target, const struct stat *Old,
          const std::function<bool(int)> &Write) {
    return (!Old || Dress(Fd, Target, *Old)) && Write(Fd) && ::fsync(Fd) == 0;
}

// A temporary file for an old one starts with no more than its owner's read and write, and
// only those the old file gives; a new one's mode is the umask's to decide.
mode_t CreateMode(const struct stat *Old) {
    return Old ? Old->st_mode & 0600 : 0666;
}

// A sticky folder refuses to let another user's file be replaced, though it takes new files.
Outcome RenameOver(const std::string &Temp, const std::string &Target) {
    if (::rename(Temp.c_str(), Target.c_str()) == 0)
        return Outcome::Done;
    const int Error = errno;
    ::unlink(Temp.c_str());
    return CreateFailure(Error);
}

// False when a removal of abandoned files took the new file before it was locked.
bool LockNamed(int Fd, const std::string &Name) {
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat Held, Named;
    return ::fstat(Fd, &Held) == 0 && ::stat(Name.c_str(), &Named) == 0 && SameFile(Held, Named);
}

Outcome ThroughNamedFile(const std::string &Target, const struct stat *Old,
                         const std::function<bool(int)> &Write) {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = TempName(Target);
        const Descriptor File(
            ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreateMode(Old)));
        if (File.Get() < 0 && errno != EEXIST)
            return CreateFailure(errno);
        if (File.Get() < 0 || !LockNamed(File.Get(), Temp))
            continue;
        if (!Fill(File.Get(), Target, Old, Write)) {
            ::unlink(Temp.c_str());
            return Outcome::Refused;
        }
        Reached(ReplaceStep::Written);
        return RenameOver(Temp, Target);
    }
    return Outcome::Refused;
}

// Gives the unnamed file a name; false with errno EEXIST when the name is taken.
bool Link(int Fd, const std::string &Name) {
    const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
    if (::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc only a caller who may search every folder links by descriptor.
    return errno != EEXIST && ::linkat(Fd, "", AT_FDCWD, Name.c_str(), AT_EMPTY_PATH) == 0;
}

// A kill before the file has a name leaves nothing; one between its naming and the rename
// leaves it for the next save to remove.
Outcome ThroughUnnamedFile(const std::string &Target, const struct stat *Old,
                           const std::function<bool(int)> &Write) {
    const std::string Folder = ExtractFilePath(Target);
    const Descriptor File(::open(Folder.empty() ? "." : Folder.c_str(),
                                 O_TMPFILE | O_WRONLY | O_CLOEXEC, CreateMode(Old)));
    if (File.Get() < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::NoUnnamedFiles
                                                                         : CreateFailure(errno);
    // Locked before it has a name, so that no removal of abandoned files can take it.
    ::flock(File.Get(), LOCK_EX);
    if (!Fill(File.Get(), Target, Old, Write))
        return Outcome::Refused;
    Reached(ReplaceStep::Written);
    // A new file needs no temporary name; one made meanwhile is replaced as an old one.
    if (!Old && Link(File.Get(), Target))
        return Outcome::Done;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = TempName(Target);
        if (Link(File.Get(), Temp)) {
            Reached(ReplaceStep::Named);
            return RenameOver(Temp, Target);
        }
        if (errno != EEXIST)
            return Outcome::NoUnnamedFiles;
    }
    return Outcome::Refused;
}

// Room for Length bytes in a file of Size bytes. A file system without fallocate is given zeros
// past the old end instead, cut off again when they do not fit.
bool Reserve(int Fd, off_t Size, off_t Length) {
    if (Length == 0 || ::fallocate(Fd, FALLOC_FL_KEEP_SIZE, 0, Length) == 0)
        return true;
    if (errno != EOPNOTSUPP)
        return false;
    static constexpr char Zeros[4096] = {};
    for (off_t At = Size; At < Length;) {
        const auto Part = static_cast<size_t>(std::min<off_t>(sizeof Zeros, Length - At));
        const ssize_t Put = ::pwrite(Fd, Zeros, Part, At);
        if (Put > 0)
            At += Put;
        else if (Put == 0 || errno != EINTR) {
            ::ftruncate(Fd, Size);
            return false;
        }
    }
    return true;
}

// A file that may be written in a folder that takes no new file. The new length is reserved
// before the first byte goes over the old ones, so that a full disk leaves the old file as it
// was; the lock makes two such saves take turns, so that the file ends as one of them.
bool WriteInPlace(const std::string &Target, off_t Length, const std::function<bool(int)> &Write) {
    const Descriptor File(::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat Info;
    if (File.Get() < 0 || ::flock(File.Get(), LOCK_EX) != 0 || ::fstat(File.Get(), &Info) != 0 ||
        !S_ISREG(Info.st_mode) || !Reserve(File.Get(), Info.st_size, Length) || !Write(File.Get()))
        return false;
    const off_t Written = ::lseek(File.Get(), 0, SEEK_CUR);
    return Written >= 0 && ::ftruncate(File.Get(), Written) == 0 && ::fsync(File.Get()) == 0;
}

} // namespace

std::string FollowLinks(std::string Path) {
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Path;
        std::string Target(static_cast<size_t>(Info.st_size) + 1, '\0');
        const ssize_t Length = ::readlink(Path.c_str(), Target.data(), Target.size());
        if (Length < 0 || static_cast<size_t>(Length) >= Target.size())
            return Path;
        Target.resize(static_cast<size_t>(Length));
        Path = Target.front() == '/' ? Target : ExtractFilePath(Path) + Target;
    }
    return Path;
}

bool ReplaceFile(const std::string &Target, size_t Length, const std::function<bool(int)> &Write) {
    struct stat Old;
    const bool HasOld = ::lstat(Target.c_str(), &Old) == 0;
    // A link that is left after following links leads nowhere, as a loop does.
    if (HasOld ? !S_ISREG(Old.st_mode) : errno != ENOENT)
        return false;
    RemoveAbandoned(Target);
    const struct stat *Kept = HasOld ? &Old : nullptr;
    Outcome Result =
        ForTest().NamedOnly ? Outcome::NoUnnamedFiles : ThroughUnnamedFile(Target, Kept, Write);
    if (Result == Outcome::NoUnnamedFiles)
        Result = ThroughNamedFile(Target, Kept, Write);
    // Writing over the old bytes is the last way left, and its price: a kill meanwhile leaves
    // a mix of the old content and the new.
    if (Result == Outcome::FolderRefused)
        return HasOld && WriteInPlace(Target, static_cast<off_t>(Length), Write);
    if (Result != Outcome::Done)
        return false;
    SyncFolder(ExtractFilePath(Target));
    return true;
}

void SetReplaceHookForTest(std::function<void(ReplaceStep)> Hook) {
    ForTest().Hook = std::move(Hook);
}

void SetNamedTempFilesForTest(bool Named) {
    ForTest().NamedOnly = Named;
}

} // namespace platform::detail
