// Replacing a file whole, so that readers find the old content or the new, never a part.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform::detail {

// The file a chain of symbolic links ends at, so that the link itself stays a link.
std::string FollowLinks(std::string Path);

// Puts what Write writes in place of Target through a synced temporary file beside it, which
// has no name while it is written where the file system allows, and which has the old file's
// owner, mode and extended attributes (its access list among them) before its first byte.
// Where the folder takes no new file or will not let Target be replaced, but Target may be
// written, Target is written in place instead, under a lock and with its new length reserved
// first. False when the system refused, and always when Target exists and is not a regular
// file; links are the caller's to follow, and one left, as in a loop, is refused. Write may be
// called again after a first try that came to nothing. Length is the number of bytes Write
// writes, which a write in place reserves before it starts.
bool ReplaceFile(const std::string &Target, size_t Length, const std::function<bool(int)> &Write);

// The points at which a test may hold a replacement, to see what a kill there leaves.
enum class ReplaceStep {
    Written, // the content is complete and synced, under a temporary name only on the named way
    Named,   // the unnamed way's file has got its temporary name; Target is not yet replaced
};

void SetReplaceHookForTest(std::function<void(ReplaceStep)> Hook);
// True: every replacement takes the way of file systems without unnamed files.
void SetNamedTempFilesForTest(bool Named);

} // namespace platform::detail
