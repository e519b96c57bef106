/*
 * Follows a chain of symbolic links hop by hop with lstat and readlink, where MayFollow judges
 * each link by its owner and by the sticky, world-writable bits and owner of the folder that holds
 * it.
 */
#include "platform/links.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform::detail {

namespace {

// A link in a world-writable sticky folder, such as the shared temporary folder, may have
// been put there by anybody.
bool MayFollow(const std::string &Link, const struct stat &Info) {
    if (Info.st_uid == ::geteuid())
        return true;
    const std::string Folder = ExtractFilePath(Link);
    struct stat Holder;
    // An empty folder part means the link lies in the current folder.
    if (::stat(Folder.empty() ? "." : Folder.c_str(), &Holder) != 0)
        return false;
    const bool Shared = (Holder.st_mode & S_ISVTX) != 0 && (Holder.st_mode & S_IWOTH) != 0;
    // Outside such a shared folder any link is followed; inside one, only a link owned by the
    // folder's owner.
    return !Shared || Holder.st_uid == Info.st_uid;
}

} // namespace

std::optional<std::string> FollowLinks(std::string Path) {
    // After 40 hops the path reached is returned as it stands, link or not.
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Path;
        if (!MayFollow(Path, Info))
            return std::nullopt;
        // One byte more than lstat reported, so a target that fills the buffer shows the link
        // changed in between; the path is then returned unchanged.
        std::string Target(static_cast<size_t>(Info.st_size) + 1, '\0');
        const ssize_t Length = ::readlink(Path.c_str(), Target.data(), Target.size());
        if (Length < 0 || static_cast<size_t>(Length) >= Target.size())
            return Path;
        Target.resize(static_cast<size_t>(Length));
        // A relative target is joined to the folder of the link that holds it, not to the current
        // folder.
        Path = Target.front() == '/' ? Target : ExtractFilePath(Path) + Target;
    }
    return Path;
}

} // namespace platform::detail
