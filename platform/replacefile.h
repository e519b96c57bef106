// Replacing a file whole, so that readers find the old content or the new, never a part.
#pragma once

#include <sys/stat.h>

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
        NotKept, // a write in place was refused untouched: Folder could not keep the old content
    };
    ReplaceResult(Kind What = Kind::Refused, int Error = 0) : What(What), Error(Error) {}

    Kind What;
    int Error;            // the system's error, where one is known
    std::string KeptCopy; // OldKept
    std::string Folder;   // NotKept; empty where the user has no home folder

    bool Done() const { return What == Kind::Done; }
    // Why the save was not made, where that is known, to follow the sentence that says so.
    std::string Why() const;
};

// What a save writes, settled once the old file is locked.
struct NewContent {
    // Told the old file as it is then, locked (its descriptor and state), or -1 and nothing for
    // a file still to come; gives the number of bytes Write writes, or none to refuse the save.
    std::function<std::optional<size_t>(int Old, const struct stat *Info)> Settle;
    std::function<bool(int)> Write;
};

// Puts what Content writes in place of Target, under a lock on the old file that other saves
// take too. Where the new file can have all the old one had (owner, group, mode, access list,
// extended attributes, a single name) and the folder lets names be replaced and removed, that
// is a synced temporary file beside Target, unnamed while it is written where the file system
// allows. Otherwise Target is written in place: its old content is kept first (keptcopy.h),
// the room for the bytes Write writes is made sure of, and a write that fails part-way, by
// exception too, puts the old bytes back. Refused always when Target exists and is not a
// regular file; links are the caller's to follow, and one left, as in a loop, is refused.
// Write may be called more than once, each time for the whole content from the start of an empty
// or old file: again into a named temporary file where an unnamed one could not be given a name,
// and again over the old file in place where the new file could not take its place (the folder
// or a mount refused the rename) or found no room beside it.
ReplaceResult ReplaceFile(const std::string &Target, const NewContent &Content);
// Length bytes, whatever the old file holds.
ReplaceResult ReplaceFile(const std::string &Target, size_t Length,
                          const std::function<bool(int)> &Write);

// The points at which a test may hold a replacement, to see what a kill or another program
// there does.
enum class ReplaceStep {
    Waiting,     // another holds the old file's lock; the save waits for it
    Settled,     // the old file is locked and the new content's length known
    Written,     // the content is complete and synced, under a temporary name only on the named way
    Named,       // the unnamed way's file has got its temporary name; Target is not yet replaced
    Overwriting, // a write in place has kept the old content and is about to write over it
};

void SetReplaceHookForTest(std::function<void(ReplaceStep)> Hook);
// True: every replacement takes the way of file systems without unnamed files.
void SetNamedTempFilesForTest(bool Named);

} // namespace platform::detail
