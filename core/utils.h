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

// The reminder's one switch: show the window now, whatever the settings, until it is closed.
inline constexpr const char *ForceSwitch = "-F";

// The running program's path with its extension replaced by Ext (".INI", ".HLP").
std::string ProgramFileWithExt(std::string_view Ext);
// The configuration program's settings file: named after the program itself.
std::string SettingsFileName();
// The reminder's name for that file: "TOLBRANE.INI" in its own folder, whatever the reminder
// program is called.
std::string ReminderSettingsFileName();
// The configuration program's help file: named after the program itself.
std::string HelpFileName();
// The reminder's name for it: "TOLBRANE.HLP" in its own folder.
std::string ReminderHelpFileName();
bool IsReadOnlyFile(const std::string &FileName);
// A list file name for the reminder without the blanks and tabs at its ends, the options' check
// and the reminder alike: either may stand around a name, and a text of nothing else names no
// file. The settings file, too, takes tabs for blanks around a value.
std::string TrimListFileName(std::string_view Name);
// The list file that the reminder section's "UseFile" names, trimmed as above.
std::string ReminderListFile(platform::TIniFile &Settings, Settingskeys::TReader Reader);

} // namespace Utils
