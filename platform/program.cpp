/*
 * Reports the running executable's path, read from the /proc/self/exe link, or a path set by a
 * test, which takes precedence while it is non-empty.
 */
#include "platform/program.h"

#include <filesystem>

namespace platform {

namespace {
std::string &TestPath() {
    static std::string Path;
    return Path;
}
} // namespace

std::string ProgramPath() {
    if (!TestPath().empty())
        return TestPath();
    std::error_code Error;
    auto Path = std::filesystem::read_symlink("/proc/self/exe", Error);
    // A link that cannot be read gives an empty string instead of throwing.
    return Error ? std::string() : Path.string();
}

void SetProgramPathForTest(std::string Path) {
    TestPath() = std::move(Path);
}

} // namespace platform
