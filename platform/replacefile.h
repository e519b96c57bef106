// Replacing a file whole, so that readers find the old content or the new, never a part.
#pragma once

#include <functional>
#include <string>

namespace platform::detail {

// The file a chain of symbolic links ends at, so that the link itself stays a link.
std::string FollowLinks(std::string Path);

// Puts what Write writes in place of Target through a synced temporary file beside it; false
// when the system refused.
bool ReplaceFile(const std::string &Target, const std::function<bool(int)> &Write);

} // namespace platform::detail
