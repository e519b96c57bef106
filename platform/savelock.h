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
};

enum class LockResult { Locked, Refused, InUse };

// Opens Target and takes its lock, waiting a bounded time for another save, after telling
// Waiting that it waits. One that another program replaced while the lock was awaited is the
// old one no more: the lock is taken again on the file now there. Refused where Target is not
// a regular file that can be opened.
LockResult LockOld(const std::string &Target, OldFile &Old, const std::function<void()> &Waiting);

} // namespace platform::detail
