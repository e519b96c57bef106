#include "platform/attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

namespace {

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

} // namespace

bool Dress(int Fd, int Old, const struct stat &Was) {
    struct stat Now;
    if (::fstat(Fd, &Now) != 0)
        return false;
    if (Now.st_uid != Was.st_uid || Now.st_gid != Was.st_gid)
        ::fchown(Fd, Was.st_uid, Was.st_gid);
    const mode_t Mode = Was.st_mode & 07777;
    if (!CopyAttributes(Old, Fd) || ::fstat(Fd, &Now) != 0)
        return false;
    if ((Now.st_mode & 07777) != Mode)
        ::fchmod(Fd, Mode);
    return ::fstat(Fd, &Now) == 0 && Now.st_uid == Was.st_uid && Now.st_gid == Was.st_gid &&
           (Now.st_mode & 07777) == Mode;
}

mode_t CreateMode(const struct stat *Was) {
    return Was ? Was->st_mode & 0600 : 0666;
}

} // namespace platform::detail
