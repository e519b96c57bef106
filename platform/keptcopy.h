// The old content of a file that is written over in place, kept whole and synced in the user's
// own state folder until the new content is synced, so that a write that fails or is killed
// part-way loses nothing.
//
// The folder is "$XDG_STATE_HOME/Tolbrane" (by default "~/.local/state/Tolbrane"). It is the
// user's alone: made 0700, and an existing one is taken only when it is the user's own, reached
// through no link but one of the user's own, and is then made 0700 too. A copy is named after the
// file's whole path from the root, "%" written "%25" and "/" written "%2F", its end kept after
// "…" where that is too long for a name. While earlier copies of the same file are still
// kept, the next is numbered in front, "2.", "3."..., where neither such a path nor a cut one can
// begin. Copies left by saves that did not finish stay for the user, however many, except one
// that holds what its file holds now, which adds nothing and goes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/descriptor.h"

namespace platform {

// The whole paths of the kept copies of the list File that hold something other than File does,
// oldest number first. Those that hold what it holds are removed.
std::vector<std::string> KeptCopiesOf(const std::string &File);

} // namespace platform

namespace platform::detail {

class KeptCopy {
public:
    // A copy of the Size bytes that File, an open descriptor of Target, holds; none when the
    // copy cannot be made whole.
    static std::optional<KeptCopy> Make(int File, off_t Size, const std::string &Target);

    const std::string &Path() const { return FPath; }
    // Writes the old bytes over File again from the copy made, whatever its name holds by now,
    // cuts File to their length and syncs it.
    bool PutBack(int File) const;
    // Removes the copy's name while it still names the copy made.
    void Remove() const;

private:
    KeptCopy(Descriptor Folder, Descriptor Copy, std::string Name, std::string Path, off_t Size)
        : FFolder(std::move(Folder)), FCopy(std::move(Copy)), FName(std::move(Name)),
          FPath(std::move(Path)), FSize(Size) {}
    Descriptor FFolder, FCopy;
    std::string FName, FPath;
    off_t FSize;
};

// Where the copies are kept; empty where the user has no home folder at all.
std::string KeptCopiesFolder();

} // namespace platform::detail
