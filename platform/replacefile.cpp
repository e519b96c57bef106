#include "platform/replacefile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/attributes.h"
#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/keptcopy.h"
#include "platform/room.h"
#include "platform/savelock.h"
#include "platform/tempnames.h"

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

// How one way of replacing ended. InPlace: the old file is to be written over instead, as the
// folder refused the new file or the new file could not have all the old one had.
enum class Outcome { Done, Refused, InPlace, NoUnnamedFiles };

Outcome CreateFailure(int Error) {
    return Error == EACCES || Error == EPERM || Error == EROFS ? Outcome::InPlace
                                                               : Outcome::Refused;
}

// Dressed, complete and synced; InPlace when it cannot be dressed.
Outcome Fill(int Fd, const OldFile *Old, const std::function<bool(int)> &Write) {
    if (Old && !Dress(Fd, Old->File.Get(), Old->Info))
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
        const Descriptor File(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                     CreateMode(Old ? &Old->Info : nullptr)));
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
                                 O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                 CreateMode(Old ? &Old->Info : nullptr)));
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
    switch (LockOld(Target, Old, [] { Reached(ReplaceStep::Waiting); })) {
    case LockResult::Locked:
        break;
    case LockResult::InUse:
        return {Kind::InUse};
    case LockResult::Refused:
        return {Kind::Refused};
    }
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

} // namespace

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
