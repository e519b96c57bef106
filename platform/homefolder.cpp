#include "platform/homefolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

// A relative HOME would put the user's files wherever the program happens to start.
std::string HomeFolder() {
    if (const char *Home = std::getenv("HOME"); Home && Home[0] == '/')
        return Home;
    const passwd *User = ::getpwuid(::geteuid());
    return User && User->pw_dir && User->pw_dir[0] == '/' ? User->pw_dir : "";
}

} // namespace platform
