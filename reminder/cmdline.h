// The reminder's command line, kept apart from the application object so that the start-up
// can decide before one exists.
#pragma once

#include <string>
#include <vector>

namespace kisworth {

// The arguments after the program's name.
const std::vector<std::string> &CommandLine();
void SetCommandLine(std::vector<std::string> Args);

// The force switch counts only as the one and only argument, spelt exactly so.
bool IsForceSwitch(const std::vector<std::string> &Args);

} // namespace kisworth
