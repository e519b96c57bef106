#include "platform/replacefile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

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
using Writer = std::function<bool(int)>;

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
// folder refused the new file or the volume had no room for it beside the old one. Taken: a
// file came at the name of one still to come, and is to be replaced as an old one.
struct Outcome {
    enum Way { Done, Refused, InPlace, NoUnnamedFiles, Taken } Way;
    int Error = 0;
};

// What a refusal of the new file or of its rename leaves to try. A sticky folder refuses to let
// another user's file be replaced, though it takes new files; a file mounted over another name
// cannot be renamed over.
Outcome Failure(int Error) {
    switch (Error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case EXDEV:
    case ENOSPC:
    case EDQUOT:
        return {Outcome::InPlace, Error};
    default:
        return {Outcome::Refused, Error};
    }
}

// Dressed, complete and synced; InPlace when it cannot be dressed.
Outcome Fill(int Fd, const OldFile *Old, const Writer &Write) {
    if (Old && !Dress(Fd, Old->File.Get(), Old->Info))
        return {Outcome::InPlace};
    if (Write(Fd) && ::fsync(Fd) == 0)
        return {Outcome::Done};
    return errno == ENOSPC || errno == EDQUOT ? Failure(errno) : Outcome{Outcome::Refused, errno};
}

Outcome RenameOver(const std::string &Temp, const std::string &Target) {
    if (::rename(Temp.c_str(), Target.c_str()) == 0)
        return {Outcome::Done};
    const int Error = errno;
    ::unlink(Temp.c_str());
    return Failure(Error);
}

// The name of a file still to come, given to Temp only while no other file has it.
Outcome RenameToNew(const std::string &Temp, const std::string &Target) {
    if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0)
        return {Outcome::Done};
    if (errno != EEXIST) {
        if (::link(Temp.c_str(), Target.c_str()) == 0) {
            ::unlink(Temp.c_str());
            return {Outcome::Done};
        }
        if (errno != EEXIST) // neither way is open on this file system
            return RenameOver(Temp, Target);
    }
    ::unlink(Temp.c_str());
    return {Outcome::Taken};
}

// False when a removal of abandoned files took the new file before it was locked.
bool LockNamed(int Fd, const std::string &Name) {
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat Held, Named;
    return ::fstat(Fd, &Held) == 0 && ::stat(Name.c_str(), &Named) == 0 && SameFile(Held, Named);
}

Outcome FillNamed(int Fd, const std::string &Temp, const OldFile *Old, const Writer &Write) {
    try {
        return Fill(Fd, Old, Write);
    } catch (...) {
        ::unlink(Temp.c_str());
        throw;
    }
}

Outcome ThroughNamedFile(const std::string &Target, const OldFile *Old, const Writer &Write) {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = TempName(Target);
        const Descriptor File(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                     CreateMode(Old ? &Old->Info : nullptr)));
        if (File.Get() < 0 && errno != EEXIST)
            return Failure(errno);
        if (File.Get() < 0 || !LockNamed(File.Get(), Temp))
            continue;
        if (const Outcome Filled = FillNamed(File.Get(), Temp, Old, Write);
            Filled.Way != Outcome::Done) {
            ::unlink(Temp.c_str());
            return Filled;
        }
        Reached(ReplaceStep::Written);
        return Old ? RenameOver(Temp, Target) : RenameToNew(Temp, Target);
    }
    return {Outcome::Refused};
}

// A kill before the file has a name leaves nothing; one between its naming and the rename
// leaves it for the next save to remove.
Outcome ThroughUnnamedFile(const std::string &Target, const OldFile *Old, const Writer &Write) {
    const std::string Folder = ExtractFilePath(Target);
    const Descriptor File(::open(Folder.empty() ? "." : Folder.c_str(),
                                 O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                 CreateMode(Old ? &Old->Info : nullptr)));
    if (File.Get() < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL
                   ? Outcome{Outcome::NoUnnamedFiles}
                   : Failure(errno);
    // Locked before it has a name, so that no removal of abandoned files can take it.
    ::flock(File.Get(), LOCK_EX);
    if (const Outcome Filled = Fill(File.Get(), Old, Write); Filled.Way != Outcome::Done)
        return Filled;
    Reached(ReplaceStep::Written);
    // A new file needs no temporary name.
    if (!Old) {
        if (LinkUnnamed(File.Get(), Target))
            return {Outcome::Done};
        return {errno == EEXIST ? Outcome::Taken : Outcome::NoUnnamedFiles};
    }
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = TempName(Target);
        if (LinkUnnamed(File.Get(), Temp)) {
            Reached(ReplaceStep::Named);
            return RenameOver(Temp, Target);
        }
        if (errno != EEXIST)
            return {Outcome::NoUnnamedFiles};
    }
    return {Outcome::Refused};
}

Outcome ThroughNewFile(const std::string &Target, const OldFile *Old, const Writer &Write) {
    const Outcome Result = ForTest().NamedOnly ? Outcome{Outcome::NoUnnamedFiles}
                                               : ThroughUnnamedFile(Target, Old, Write);
    return Result.Way == Outcome::NoUnnamedFiles ? ThroughNamedFile(Target, Old, Write) : Result;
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

bool Overwrite(int Fd, const Writer &Write) {
    if (::lseek(Fd, 0, SEEK_SET) != 0 || !Write(Fd))
        return false;
    const off_t Written = ::lseek(Fd, 0, SEEK_CUR);
    return Written >= 0 && ::ftruncate(Fd, Written) == 0 && ::fsync(Fd) == 0;
}

bool Later(const timespec &A, const timespec &B) {
    return A.tv_sec != B.tv_sec ? A.tv_sec > B.tv_sec : A.tv_nsec > B.tv_nsec;
}

// Readers tell versions apart by their size and times, and a file system stamps the changes
// made within one tick of its clock alike: the new version's time is made later than the old.
void StampLater(int Fd, const struct stat &Was) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    struct stat Now;
    while (::fstat(Fd, &Now) == 0 && !Later(Now.st_mtim, Was.st_mtim) &&
           std::chrono::steady_clock::now() < Deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::futimens(Fd, nullptr);
    }
}

// The old bytes back over the failed write; a copy that cannot go back is the user's.
ReplaceResult PutBack(const KeptCopy &Kept, int Fd, int Error) {
    if (!Kept.PutBack(Fd)) {
        ReplaceResult Result(Kind::OldKept);
        Result.KeptCopy = Kept.Path();
        return Result;
    }
    Kept.Remove();
    return {Kind::Refused, Error};
}

// A write in place that returns or throws, the kept copy put back where it did not finish.
ReplaceResult OverwriteKept(const KeptCopy &Kept, int Fd, const Writer &Write) {
    const InPlaceMark Writing(Fd);
    Reached(ReplaceStep::Overwriting);
    try {
        if (Overwrite(Fd, Write)) {
            Kept.Remove();
            return {Kind::Done};
        }
    } catch (...) {
        if (const ReplaceResult Result = PutBack(Kept, Fd, 0); Result.What == Kind::OldKept)
            return Result;
        throw;
    }
    return PutBack(Kept, Fd, errno);
}

// The price of this way is the copy of the old content, which a failed or killed write leaves
// the user (keptcopy.h); the room is made sure of before the first byte goes over the old ones,
// so that a full disk leaves the old file as it was.
ReplaceResult WriteInPlace(const OldFile &Old, const std::string &Target, off_t Length,
                           const Writer &Write) {
    const int Fd = Old.File.Get();
    if (!Old.Writable)
        return {Kind::Refused, Old.OpenError};
    const std::optional<KeptCopy> Kept = KeptCopy::Make(Fd, Old.Info.st_size, Target);
    if (!Kept) {
        ReplaceResult Result(Kind::NotKept);
        Result.Folder = KeptCopiesFolder();
        return Result;
    }
    if (!Reserve(Fd, Old.Info.st_size, Length)) {
        const int Error = errno;
        Kept->Remove();
        return {Kind::Refused, Error};
    }
    const ReplaceResult Result = OverwriteKept(*Kept, Fd, Write);
    if (Result.Done())
        StampLater(Fd, Old.Info);
    return Result;
}

ReplaceResult ReplaceOld(const std::string &Target, const NewContent &Content) {
    OldFile Old;
    switch (LockOld(Target, Old, [] { Reached(ReplaceStep::Waiting); })) {
    case LockResult::Locked:
        break;
    case LockResult::InUse:
        return {Kind::InUse};
    case LockResult::Refused:
        return {Kind::Refused};
    }
    const std::optional<size_t> Length = Content.Settle(Old.File.Get(), &Old.Info);
    if (!Length)
        return {Kind::Refused};
    Reached(ReplaceStep::Settled);
    RemoveAbandoned(Target);
    const Outcome Result = MayReplace(Target, Old) ? ThroughNewFile(Target, &Old, Content.Write)
                                                   : Outcome{Outcome::InPlace};
    if (Result.Way == Outcome::InPlace)
        return WriteInPlace(Old, Target, static_cast<off_t>(*Length), Content.Write);
    if (Result.Way != Outcome::Done)
        return {Kind::Refused, Result.Error};
    SyncFolder(ExtractFilePath(Target));
    return {Kind::Done};
}

// Outcome::Taken: a file came at the name meanwhile.
Outcome CreateNew(const std::string &Target, const NewContent &Content) {
    if (!Content.Settle(-1, nullptr))
        return {Outcome::Refused};
    Reached(ReplaceStep::Settled);
    RemoveAbandoned(Target);
    const Outcome Result = ThroughNewFile(Target, nullptr, Content.Write);
    if (Result.Way == Outcome::Done)
        SyncFolder(ExtractFilePath(Target));
    return Result;
}

} // namespace

std::string ReplaceResult::Why() const {
    switch (What) {
    case Kind::Done:
        return {};
    case Kind::InUse:
        return ": another program is using it. Nothing was changed.";
    case Kind::OldKept:
        return ". Its old content is kept in " + KeptCopy + ".";
    case Kind::NotKept:
        return Folder.empty()
                   ? ": its old content could not be kept, as there is no home folder. "
                     "Nothing was changed."
                   : ": its old content could not be kept in " + Folder + ". Nothing was changed.";
    case Kind::Refused:
        break;
    }
    return Error == 0 ? std::string() : ": " + std::string(std::strerror(Error)) + ".";
}

ReplaceResult ReplaceFile(const std::string &Target, const NewContent &Content) {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        struct stat Old;
        if (::lstat(Target.c_str(), &Old) == 0)
            return S_ISREG(Old.st_mode) ? ReplaceOld(Target, Content)
                                        : ReplaceResult(Kind::Refused);
        // A link that is left after following links leads nowhere, as a loop does.
        if (errno != ENOENT)
            return {Kind::Refused, errno};
        const Outcome Result = CreateNew(Target, Content);
        if (Result.Way == Outcome::Done)
            return {Kind::Done};
        if (Result.Way != Outcome::Taken)
            return {Kind::Refused, Result.Error};
    }
    return {Kind::Refused};
}

ReplaceResult ReplaceFile(const std::string &Target, size_t Length, const Writer &Write) {
    return ReplaceFile(
        Target,
        {[Length](int, const struct stat *) -> std::optional<size_t> { return Length; }, Write});
}

void SetReplaceHookForTest(std::function<void(ReplaceStep)> Hook) {
    ForTest().Hook = std::move(Hook);
}

void SetNamedTempFilesForTest(bool Named) {
    ForTest().NamedOnly = Named;
}

} // namespace platform::detail
