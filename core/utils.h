// The settings file's name, the list file its reminder section names, and the read-only test
// of list files.
#pragma once

#include <string>
#include <string_view>

#include "core/settingskeys.h"

namespace platform {
class TIniFile;
} // namespace platform

namespace Utils {

// The help file that both programs name.
inline constexpr const char *HelpFileName = "TOLBRANE.HLP";
// The reminder's one switch: show the window now, whatever the settings, until it is closed.
inline constexpr const char *ForceSwitch = "-F";

// The running program's path with its extension replaced by Ext (".INI", ".HLP").
std::string ProgramFileWithExt(std::string_view Ext);
// The configuration program's settings file: named after the program itself.
std::string SettingsFileName();
// The reminder's name for that file: "TOLBRANE.INI" in its own folder, whatever the reminder
// program is called.
std::string ReminderSettingsFileName();
bool IsReadOnlyFile(const std::string &FileName);
// The list file that the reminder section's "UseFile" names, without the blanks and tabs at its
// ends: the options dialog accepts a name with blanks around it, and a value of blanks names none.
std::string ReminderListFile(platform::TIniFile &Settings, Settingskeys::TReader Reader);

} // namespace Utils
