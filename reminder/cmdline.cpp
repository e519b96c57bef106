/*
 * Keeps the argument list in a function-local static that is built on first use, so it is empty
 * until SetCommandLine stores one.
 */
#include "reminder/cmdline.h"

#include <utility>

#include "core/utils.h"

namespace kisworth {

namespace {
std::vector<std::string> &Arguments() {
    static std::vector<std::string> Args;
    return Args;
}
} // namespace

const std::vector<std::string> &CommandLine() {
    return Arguments();
}

void SetCommandLine(std::vector<std::string> Args) {
    Arguments() = std::move(Args);
}

bool IsForceSwitch(const std::vector<std::string> &Args) {
    // An exact comparison: a second argument or any other spelling does not count.
    return Args.size() == 1 && Args.front() == Utils::ForceSwitch;
}

} // namespace kisworth
