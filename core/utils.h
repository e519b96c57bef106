// The settings file's name, the list file its reminder section names, and the read-only test
// of list files.
#pragma once

#include <string>

namespace platform {
class TIniFile;
} // namespace platform

namespace Utils {

// The running program's path with its extension replaced by ".INI".
std::string SettingsFileName();
bool IsReadOnlyFile(const std::string &FileName);
// The list file that the reminder section's "UseFile" names, without the blanks and tabs at its
// ends: the options dialog accepts a name with blanks around it, and a value of blanks names none.
std::string ReminderListFile(platform::TIniFile &Settings);

} // namespace Utils
