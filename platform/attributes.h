// What a new file must have of the old one it replaces, so that the save widens nothing and
// takes nothing away: owner, group, mode, access list and extended attributes.
#pragma once

#include <sys/stat.h>

namespace platform::detail {

// Gives Fd, before any content, Old's owner, group, attributes and mode, so that no reader the
// old file kept out gets in meanwhile. False where the system will not give the new file all of
// them; a value the file already has is no failure where the system refuses to set it again, as
// volumes whose owners and modes are fixed at mounting do.
bool Dress(int Fd, int Old, const struct stat &Was);

// A temporary file for an old one starts with no more than its owner's read and write, and only
// those the old file gives; a new one's mode is the umask's to decide.
mode_t CreateMode(const struct stat *Was);

} // namespace platform::detail
