// Replacing a file whole, so that readers find the old content or the new, never a part.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform::detail {

struct ReplaceResult {
    enum class Kind {
        Done,
        Refused,
        InUse,   // another program held a lock on the file for longer than a save waits
        OldKept, // a write in place failed part-way and its old content is in KeptCopy only
    };
    ReplaceResult(Kind What = Kind::Refused, std::string KeptCopy = {})
        : What(What), KeptCopy(std::move(KeptCopy)) {}

    Kind What;
    std::string KeptCopy;

    bool Done() const { return What == Kind::Done; }
};

// Puts what Write writes in place of Target, under a lock on the old file that other saves
// take too. Where the new file can have all the old one had (owner, group, mode, access list,
// extended attributes, a single name) and the folder lets names be replaced and removed, that
// is a synced temporary file beside Target, unnamed while it is written where the file system
// allows. Otherwise Target is written in place: its old content is kept first (keptcopy.h),
// the room for Length bytes, the number Write writes, is made sure of, and a write that fails
// part-way puts the old bytes back. Refused always when Target exists and is not a regular
// file; links are the caller's to follow, and one left, as in a loop, is refused. Write may be
// called again after a first try that came to nothing.
ReplaceResult ReplaceFile(const std::string &Target, size_t Length,
                          const std::function<bool(int)> &Write);

// The points at which a test may hold a replacement, to see what a kill or another program
// there does.
enum class ReplaceStep {
    Waiting,     // another holds the old file's lock; the save waits for it
    Written,     // the content is complete and synced, under a temporary name only on the named way
    Named,       // the unnamed way's file has got its temporary name; Target is not yet replaced
    Overwriting, // a write in place has kept the old content and is about to write over it
};

void SetReplaceHookForTest(std::function<void(ReplaceStep)> Hook);
// True: every replacement takes the way of file systems without unnamed files.
void SetNamedTempFilesForTest(bool Named);

} // namespace platform::detail
