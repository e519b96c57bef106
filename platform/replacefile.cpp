#include "platform/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/descriptor.h"
#include "platform/files.h"

namespace platform::detail {

namespace {

std::string TempSuffix() {
    thread_local std::mt19937_64 Random{std::random_device{}()};
    static const char Digits[] = "0123456789abcdef";
    std::string Suffix = ".tmp";
    uint64_t Bits = Random();
    for (int I = 0; I < 12; ++I, Bits >>= 4)
        Suffix += Digits[Bits & 15];
    return Suffix;
}

void SyncFolder(const std::string &Folder) {
    const Descriptor Dir(
        ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() >= 0)
        ::fsync(Dir.Get());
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

bool ReplaceFile(const std::string &Target, const std::function<bool(int)> &Write) {
    const std::string Folder = ExtractFilePath(Target);
    struct stat Old;
    const bool HasOld = ::stat(Target.c_str(), &Old) == 0;
    std::string Temp;
    Descriptor File;
    for (int Attempt = 0; Attempt < 100 && File.Get() < 0; ++Attempt) {
        Temp = Folder + "." + ExtractFileName(Target) + TempSuffix();
        // Mode 0666 lets the umask decide for a new file.
        File = Descriptor(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (File.Get() < 0 && errno != EEXIST)
            return false;
    }
    if (File.Get() < 0)
        return false;
    if (HasOld && ::fchown(File.Get(), Old.st_uid, Old.st_gid) != 0) {
        // Only root may give the file back to its owner; a copy of our own is no fault.
    }
    const bool Written = Write(File.Get()) &&
                         (!HasOld || ::fchmod(File.Get(), Old.st_mode & 07777) == 0) &&
                         ::fsync(File.Get()) == 0 && ::rename(Temp.c_str(), Target.c_str()) == 0;
    if (!Written) {
        ::unlink(Temp.c_str());
        return false;
    }
    SyncFolder(Folder);
    return true;
}

} // namespace platform::detail
