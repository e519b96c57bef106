// The running program's own file.
#pragma once

#include <string>

namespace platform {

// Full path of the running executable, as /proc/self/exe reports it.
std::string ProgramPath();

// Tests pretend the program lives elsewhere; an empty path restores the real one.
void SetProgramPathForTest(std::string Path);

} // namespace platform
