// The lock every save of a file takes on the old file, so that saves take turns and none
// writes over what another has just saved.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/descriptor.h"

namespace platform::detail {

// The file being replaced, open and locked.
struct OldFile {
    Descriptor File;
    struct stat Info {};
    bool Writable = false;
    int OpenError = 0; // why it could not be opened for writing
};

enum class LockResult { Locked, Refused, InUse };

// Opens Target and takes its lock, after telling Waiting that it waits: a bounded time for another
// program's lock, and for as long as a save of ours writes over the file in place. One that another
// program replaced while the lock was awaited is the old one no more: the lock is taken again on
// the file now there. Refused where Target is not a regular file that can be opened.
LockResult LockOld(const std::string &Target, OldFile &Old, const std::function<void()> &Waiting);

// Held by a save of ours for as long as it writes over a file in place, when the file is
// neither the old version nor the new: a reader who finds it waits for the save, however slow
// the volume, where another program's lock delays a read only briefly. Fd is open for writing.
class InPlaceMark {
public:
    explicit InPlaceMark(int Fd);
    ~InPlaceMark();
    InPlaceMark(const InPlaceMark &) = delete;
    InPlaceMark &operator=(const InPlaceMark &) = delete;

private:
    int FFd;
};

enum class ReadTurn {
    Taken,      // the file is locked for reading, until EndReadTurn
    PassedOver, // another program held its lock too long; the file is read as it is
    InUse,      // a save of ours has been writing over it for longer than a reader waits
};

// The reader's turn with the saves, so that it reads one version whole.
ReadTurn TakeReadTurn(int Fd);
void EndReadTurn(int Fd);

// Called when a reader starts waiting for a lock (false), and when a reader or a save, its
// ordinary wait over, goes on waiting for a save of ours in place (true).
void SetLockWaitHookForTest(std::function<void(bool SaveInPlace)> Hook);

} // namespace platform::detail
