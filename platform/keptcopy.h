// The old content of a file that is written over in place, kept whole and synced in the user's
// own state folder until the new content is synced, so that a write that fails or is killed
// part-way loses nothing: "$XDG_STATE_HOME/Tolbrane" (by default "~/.local/state/Tolbrane"),
// under the file's whole path with "%" written "%25" and "/" written "%2F", and ".2", ".3"...
// after it while an earlier copy of the same file is still kept there.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::detail {

class KeptCopy {
public:
    // A copy of the Size bytes that File, an open descriptor of Target, holds; none when the
    // copy cannot be made whole.
    static std::optional<KeptCopy> Make(int File, off_t Size, const std::string &Target);

    const std::string &Path() const { return FPath; }
    // Writes the old bytes over File again, cuts it to their length and syncs it.
    bool PutBack(int File) const;
    void Remove() const;

private:
    KeptCopy(std::string Path, off_t Size) : FPath(std::move(Path)), FSize(Size) {}
    std::string FPath;
    off_t FSize;
};

// Where the copies are kept.
std::string KeptCopiesFolder();

} // namespace platform::detail
