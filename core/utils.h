// The settings file's name and the read-only test of list files.
#pragma once

#include <string>

namespace Utils {

// The running program's path with its extension replaced by ".INI".
std::string SettingsFileName();
bool IsReadOnlyFile(const std::string &FileName);

} // namespace Utils
