#include "platform/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/btrfs.h>
#include <linux/btrfs_tree.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/keptcopy.h"

namespace platform::detail {

namespace {

using Kind = ReplaceResult::Kind;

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

// Long enough for another save of ours to end, short enough for the user to wait for.
constexpr std::chrono::seconds SaveLockWait{4};

constexpr std::string_view TempMark = ".tmp";
constexpr size_t TempDigits = 12;

std::string Hex(uint64_t Bits, size_t Digits) {
    static const char Figures[] = "0123456789abcdef";
    std::string Text;
    for (size_t I = 0; I < Digits; ++I, Bits >>= 4)
        Text += Figures[Bits & 15];
    return Text;
}

// FNV-1a: the same on every build, so that any build finds what a killed one left.
uint64_t NameHash(std::string_view Name) {
    uint64_t Hash = 14695981039346656037ull;
    for (const char C : Name)
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
    return Hash;
}

// ".<name>.tmp", then the random digits. A name too long for that keeps the whole characters
// of its start that fit and a hash of it whole, so that long names alike at the start keep
// their temporary files apart.
std::string TempPrefix(const std::string &Target) {
    const std::string Name = ExtractFileName(Target);
    std::string Prefix = "." + Name + TempMark.data();
    if (Prefix.size() + TempDigits <= size_t{NAME_MAX})
        return Prefix;
    const std::string Hash = "~" + Hex(NameHash(Name), 16);
    size_t Keep = size_t{NAME_MAX} - TempDigits - TempMark.size() - Hash.size() - 1;
    while (Keep > 0 && (static_cast<unsigned char>(Name[Keep]) & 0xC0) == 0x80)
        --Keep;
    return "." + Name.substr(0, Keep) + Hash + TempMark.data();
}

std::string TempName(const std::string &Target) {
    thread_local std::mt19937_64 Random{std::random_device{}()};
    return ExtractFilePath(Target) + TempPrefix(Target) + Hex(Random(), TempDigits);
}

bool IsTempNameOf(std::string_view Entry, std::string_view Prefix) {
    return Entry.size() == Prefix.size() + TempDigits && Entry.starts_with(Prefix) &&
           std::all_of(Entry.begin() + static_cast<ptrdiff_t>(Prefix.size()), Entry.end(),
                       [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); });
}

bool SameFile(const struct stat &A, const struct stat &B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// A save holds a lock on its temporary file from before the file has a name until it has
// none, so one that can be locked was left by a save that was killed.
void RemoveAbandoned(const std::string &Target) {
    const std::string Folder = ExtractFilePath(Target);
    const std::string Prefix = TempPrefix(Target);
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

// The file being replaced, open and locked.
struct OldFile {
    Descriptor File;
    struct stat Info {};
    bool Writable = false;
};

// How one way of replacing ended. InPlace: the old file is to be written over instead, as the
// folder refused the new file or the new file could not have all the old one had.
enum class Outcome { Done, Refused, InPlace, NoUnnamedFiles };

Outcome CreateFailure(int Error) {
    return Error == EACCES || Error == EPERM || Error == EROFS ? Outcome::InPlace
                                                               : Outcome::Refused;
}

Descriptor OpenOld(const std::string &Target, bool &Writable) {
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Descriptor File(::open(Target.c_str(), O_RDWR | Flags));
    Writable = File.Get() >= 0;
    if (!Writable && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
        File = Descriptor(::open(Target.c_str(), O_RDONLY | Flags));
    return File;
}

// The old file under the lock that every save takes. One that another program replaced while
// the lock was awaited is the old one no more: the lock is taken again on the file now there.
Kind LockOld(const std::string &Target, OldFile &Old) {
    const auto Deadline = std::chrono::steady_clock::now() + SaveLockWait;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Old.File = OpenOld(Target, Old.Writable);
        const int Fd = Old.File.Get();
        if (Fd < 0 || ::fstat(Fd, &Old.Info) != 0 || !S_ISREG(Old.Info.st_mode))
            return Kind::Refused;
        if (::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            Reached(ReplaceStep::Waiting);
            if (!LockBefore(Fd, LOCK_EX, Deadline))
                return Kind::InUse;
        }
        struct stat Named;
        if (::fstat(Fd, &Old.Info) == 0 && ::lstat(Target.c_str(), &Named) == 0 &&
            SameFile(Old.Info, Named))
            return Kind::Done;
    }
    return Kind::Refused;
}

// The attribute holding a file's access list, which the mode's group bits only summarise.
constexpr std::string_view AccessList = "system.posix_acl_access";

bool NoSuchAttribute(int Error) {
    return Error == ENODATA || Error == ENOTSUP;
}

// The names of Fd's extended attributes, each ended by a NUL; empty where it can have none.
std::optional<std::string> AttributeNames(int Fd) {
    const ssize_t Size = ::flistxattr(Fd, nullptr, 0);
    if (Size < 0)
        return errno == ENOTSUP ? std::optional<std::string>(std::string()) : std::nullopt;
    std::string Names(static_cast<size_t>(Size), '\0');
    const ssize_t Listed = ::flistxattr(Fd, Names.data(), Names.size());
    if (Listed < 0)
        return std::nullopt;
    Names.resize(static_cast<size_t>(Listed));
    return Names;
}

// Every extended attribute of From, and its access list exactly: the one that the folder
// gave the new file goes where the old file had none. Only an attribute that the system
// keeps for those with the right to set it may be left behind, never the access list.
bool CopyAttributes(int From, int To) {
    const std::optional<std::string> Names = AttributeNames(From);
    if (!Names)
        return false;
    bool HadAccessList = false;
    for (size_t At = 0; At < Names->size(); At = Names->find('\0', At) + 1) {
        const char *Name = Names->c_str() + At;
        HadAccessList = HadAccessList || Name == AccessList;
        const ssize_t Length = ::fgetxattr(From, Name, nullptr, 0);
        std::string Value(static_cast<size_t>(std::max<ssize_t>(Length, 0)), '\0');
        const ssize_t Got = Length < 0 ? -1 : ::fgetxattr(From, Name, Value.data(), Value.size());
        if (Got < 0 && errno == ENODATA)
            continue; // gone meanwhile
        if (Got < 0)
            return false;
        Value.resize(static_cast<size_t>(Got));
        if (::fsetxattr(To, Name, Value.data(), Value.size(), 0) != 0 &&
            ((errno != EPERM && errno != EACCES) || Name == AccessList))
            return false;
    }
    return HadAccessList || ::fremovexattr(To, AccessList.data()) == 0 || NoSuchAttribute(errno);
}

// The old file's owner, group, attributes and mode, before any content, so that no reader
// the old file kept out gets in meanwhile. False where the system will not give the new file
// all of them; a value the file already has is no failure where the system refuses to set it
// again, as volumes whose owners and modes are fixed at mounting do.
bool Dress(int Fd, const OldFile &Old) {
    const struct stat &Was = Old.Info;
    struct stat Now;
    if (::fstat(Fd, &Now) != 0)
        return false;
    if (Now.st_uid != Was.st_uid || Now.st_gid != Was.st_gid)
        ::fchown(Fd, Was.st_uid, Was.st_gid);
    const mode_t Mode = Was.st_mode & 07777;
    if (!CopyAttributes(Old.File.Get(), Fd) || ::fstat(Fd, &Now) != 0)
        return false;
    if ((Now.st_mode & 07777) != Mode)
        ::fchmod(Fd, Mode);
    return ::fstat(Fd, &Now) == 0 && Now.st_uid == Was.st_uid && Now.st_gid == Was.st_gid &&
           (Now.st_mode & 07777) == Mode;
}

// A temporary file for an old one starts with no more than its owner's read and write, and
// only those the old file gives; a new one's mode is the umask's to decide.
mode_t CreateMode(const OldFile *Old) {
    return Old ? Old->Info.st_mode & 0600 : 0666;
}

// Dressed, complete and synced; InPlace when it cannot be dressed.
Outcome Fill(int Fd, const OldFile *Old, const std::function<bool(int)> &Write) {
    if (Old && !Dress(Fd, *Old))
        return Outcome::InPlace;
    return Write(Fd) && ::fsync(Fd) == 0 ? Outcome::Done : Outcome::Refused;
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

Outcome ThroughNamedFile(const std::string &Target, const OldFile *Old,
                         const std::function<bool(int)> &Write) {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = TempName(Target);
        const Descriptor File(
            ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreateMode(Old)));
        if (File.Get() < 0 && errno != EEXIST)
            return CreateFailure(errno);
        if (File.Get() < 0 || !LockNamed(File.Get(), Temp))
            continue;
        if (const Outcome Filled = Fill(File.Get(), Old, Write); Filled != Outcome::Done) {
            ::unlink(Temp.c_str());
            return Filled;
        }
        Reached(ReplaceStep::Written);
        return RenameOver(Temp, Target);
    }
    return Outcome::Refused;
}

// A kill before the file has a name leaves nothing; one between its naming and the rename
// leaves it for the next save to remove.
Outcome ThroughUnnamedFile(const std::string &Target, const OldFile *Old,
                           const std::function<bool(int)> &Write) {
    const std::string Folder = ExtractFilePath(Target);
    const Descriptor File(::open(Folder.empty() ? "." : Folder.c_str(),
                                 O_TMPFILE | O_WRONLY | O_CLOEXEC, CreateMode(Old)));
    if (File.Get() < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::NoUnnamedFiles
                                                                         : CreateFailure(errno);
    // Locked before it has a name, so that no removal of abandoned files can take it.
    ::flock(File.Get(), LOCK_EX);
    if (const Outcome Filled = Fill(File.Get(), Old, Write); Filled != Outcome::Done)
        return Filled;
    Reached(ReplaceStep::Written);
    // A new file needs no temporary name; one made meanwhile is replaced as an old one.
    if (!Old && LinkUnnamed(File.Get(), Target))
        return Outcome::Done;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = TempName(Target);
        if (LinkUnnamed(File.Get(), Temp)) {
            Reached(ReplaceStep::Named);
            return RenameOver(Temp, Target);
        }
        if (errno != EEXIST)
            return Outcome::NoUnnamedFiles;
    }
    return Outcome::Refused;
}

Outcome ThroughNewFile(const std::string &Target, const OldFile *Old,
                       const std::function<bool(int)> &Write) {
    const Outcome Result =
        ForTest().NamedOnly ? Outcome::NoUnnamedFiles : ThroughUnnamedFile(Target, Old, Write);
    return Result == Outcome::NoUnnamedFiles ? ThroughNamedFile(Target, Old, Write) : Result;
}

// A folder whose names may be added but never renamed or removed would keep every temporary
// file, and refuse to let it take the old file's place.
bool AppendOnlyFolder(const std::string &Folder) {
    const Descriptor Dir(
        ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int Flags = 0;
    return Dir.Get() >= 0 && ::ioctl(Dir.Get(), FS_IOC_GETFLAGS, &Flags) == 0 &&
           (Flags & FS_APPEND_FL) != 0;
}

// A second name would keep the old content; the new file could not take both names.
bool MayReplace(const std::string &Target, const OldFile &Old) {
    return Old.Info.st_nlink == 1 && !AppendOnlyFolder(ExtractFilePath(Target));
}

// File systems that write every change to new blocks, so that even bytes written over old
// ones need room.
bool CopiesOnWrite(int Fd) {
    struct statfs Volume;
    constexpr long Zfs = 0x2fc12fc1, Bcachefs = 0xca451a4e;
    return ::fstatfs(Fd, &Volume) == 0 && (Volume.f_type == BTRFS_SUPER_MAGIC ||
                                           Volume.f_type == Zfs || Volume.f_type == Bcachefs);
}

// Where a btrfs volume's data and metadata share their blocks, the free blocks it shows hold
// the reserve it keeps for itself, and the records of each block copied come out of the same
// room as the data: twice the length and that reserve is what is sure to be enough.
std::optional<uintmax_t> SharedBlocksReserve(int Fd) {
    btrfs_ioctl_space_args Count{};
    if (::ioctl(Fd, BTRFS_IOC_SPACE_INFO, &Count) != 0 || Count.total_spaces == 0)
        return std::nullopt;
    const size_t Slots = Count.total_spaces;
    std::vector<uint64_t> Buffer(
        (sizeof(btrfs_ioctl_space_args) + Slots * sizeof(btrfs_ioctl_space_info)) / 8 + 1);
    auto *Args = reinterpret_cast<btrfs_ioctl_space_args *>(Buffer.data());
    Args->space_slots = Slots;
    if (::ioctl(Fd, BTRFS_IOC_SPACE_INFO, Args) != 0)
        return std::nullopt;
    constexpr uint64_t Shared = BTRFS_BLOCK_GROUP_DATA | BTRFS_BLOCK_GROUP_METADATA;
    bool Mixed = false;
    uintmax_t Reserve = 0;
    for (size_t I = 0; I < std::min<size_t>(Args->total_spaces, Slots); ++I) {
        const btrfs_ioctl_space_info &Space = Args->spaces[I];
        Mixed = Mixed || (Space.flags & Shared) == Shared;
        if (Space.flags & BTRFS_SPACE_INFO_GLOBAL_RSV)
            Reserve = Space.total_bytes;
    }
    return Mixed ? std::optional(Reserve) : std::nullopt;
}

bool FreeRoomFor(int Fd, off_t Length) {
    struct statfs Volume;
    if (::fstatfs(Fd, &Volume) != 0)
        return false;
    const auto Wanted = static_cast<uintmax_t>(Length);
    const std::optional<uintmax_t> Reserve =
        Volume.f_type == BTRFS_SUPER_MAGIC ? SharedBlocksReserve(Fd) : std::nullopt;
    const uintmax_t Needed = Reserve ? 2 * Wanted + *Reserve : Wanted;
    return static_cast<uintmax_t>(Volume.f_bavail) * static_cast<uintmax_t>(Volume.f_bsize) >=
           Needed;
}

// Room for Length bytes in a file of Size bytes. A file system without fallocate is given zeros
// past the old end instead, cut off again when they do not fit.
bool Reserve(int Fd, off_t Size, off_t Length) {
    if (CopiesOnWrite(Fd) && !FreeRoomFor(Fd, Length))
        return false;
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

bool Overwrite(int Fd, const std::function<bool(int)> &Write) {
    if (::lseek(Fd, 0, SEEK_SET) != 0 || !Write(Fd))
        return false;
    const off_t Written = ::lseek(Fd, 0, SEEK_CUR);
    return Written >= 0 && ::ftruncate(Fd, Written) == 0 && ::fsync(Fd) == 0;
}

// The price of this way is the copy of the old content, which a failed or killed write leaves
// the user (keptcopy.h); the room is made sure of before the first byte goes over the old ones,
// so that a full disk leaves the old file as it was.
ReplaceResult WriteInPlace(const OldFile &Old, const std::string &Target, off_t Length,
                           const std::function<bool(int)> &Write) {
    const int Fd = Old.File.Get();
    if (!Old.Writable)
        return {Kind::Refused};
    const std::optional<KeptCopy> Kept = KeptCopy::Make(Fd, Old.Info.st_size, Target);
    if (!Kept)
        return {Kind::Refused};
    if (Reserve(Fd, Old.Info.st_size, Length)) {
        Reached(ReplaceStep::Overwriting);
        if (Overwrite(Fd, Write)) {
            Kept->Remove();
            return {Kind::Done};
        }
        if (!Kept->PutBack(Fd))
            return {Kind::OldKept, Kept->Path()};
    }
    Kept->Remove();
    return {Kind::Refused};
}

ReplaceResult ReplaceOld(const std::string &Target, size_t Length,
                         const std::function<bool(int)> &Write) {
    OldFile Old;
    if (const Kind Locked = LockOld(Target, Old); Locked != Kind::Done)
        return {Locked};
    RemoveAbandoned(Target);
    const Outcome Result =
        MayReplace(Target, Old) ? ThroughNewFile(Target, &Old, Write) : Outcome::InPlace;
    if (Result == Outcome::InPlace)
        return WriteInPlace(Old, Target, static_cast<off_t>(Length), Write);
    if (Result != Outcome::Done)
        return {Kind::Refused};
    SyncFolder(ExtractFilePath(Target));
    return {Kind::Done};
}

// A link in a world-writable sticky folder, such as the shared temporary folder, may have
// been put there by anybody.
bool MayFollow(const std::string &Link, const struct stat &Info) {
    if (Info.st_uid == ::geteuid())
        return true;
    const std::string Folder = ExtractFilePath(Link);
    struct stat Holder;
    if (::stat(Folder.empty() ? "." : Folder.c_str(), &Holder) != 0)
        return false;
    const bool Shared = (Holder.st_mode & S_ISVTX) != 0 && (Holder.st_mode & S_IWOTH) != 0;
    return !Shared || Holder.st_uid == Info.st_uid;
}

} // namespace

std::optional<std::string> FollowLinks(std::string Path) {
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Path;
        if (!MayFollow(Path, Info))
            return std::nullopt;
        std::string Target(static_cast<size_t>(Info.st_size) + 1, '\0');
        const ssize_t Length = ::readlink(Path.c_str(), Target.data(), Target.size());
        if (Length < 0 || static_cast<size_t>(Length) >= Target.size())
            return Path;
        Target.resize(static_cast<size_t>(Length));
        Path = Target.front() == '/' ? Target : ExtractFilePath(Path) + Target;
    }
    return Path;
}

ReplaceResult ReplaceFile(const std::string &Target, size_t Length,
                          const std::function<bool(int)> &Write) {
    struct stat Old;
    if (::lstat(Target.c_str(), &Old) == 0)
        return S_ISREG(Old.st_mode) ? ReplaceOld(Target, Length, Write)
                                    : ReplaceResult(Kind::Refused);
    // A link that is left after following links leads nowhere, as a loop does.
    if (errno != ENOENT)
        return {Kind::Refused};
    RemoveAbandoned(Target);
    if (ThroughNewFile(Target, nullptr, Write) != Outcome::Done)
        return {Kind::Refused};
    SyncFolder(ExtractFilePath(Target));
    return {Kind::Done};
}

void SetReplaceHookForTest(std::function<void(ReplaceStep)> Hook) {
    ForTest().Hook = std::move(Hook);
}

void SetNamedTempFilesForTest(bool Named) {
    ForTest().NamedOnly = Named;
}

} // namespace platform::detail
