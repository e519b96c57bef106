// The temporary names a save gives the new file beside the one it replaces, and the removal of
// those that killed saves left.
#pragma once

#include <string>

namespace platform::detail {

// A fresh random name beside Target, hidden, that fits the longest name a file may have.
std::string TempName(const std::string &Target);

// Removes the temporary files of Target's saves that no running save holds: a save holds a lock
// on its temporary file from before the file has a name until it has none.
void RemoveAbandoned(const std::string &Target);

} // namespace platform::detail
