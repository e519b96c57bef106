// The user's home folder, where the programs keep what is the user's own.
#pragma once

#include <string>

namespace platform {

// HOME where it is a whole path from the root; else, as where it is unset, the home that the
// system's user database gives the user. Empty where neither names one.
std::string HomeFolder();

} // namespace platform
