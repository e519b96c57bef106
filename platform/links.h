// Following the symbolic links a user's file name leads through, as the system itself would
// let a program of the user's follow them.
#pragma once

#include <optional>
#include <string>

namespace platform::detail {

// The file a chain of symbolic links ends at, so that the link itself stays a link. None where
// a link is not to be followed: in a world-writable sticky folder, one owned by neither the user
// nor the folder's owner, as the system itself has it.
std::optional<std::string> FollowLinks(std::string Path);

} // namespace platform::detail
