/*
 * Derives the settings and help file names from the running program's path, and reads the
 * reminder's list file name from the settings with its edges trimmed.
 */
#include "core/utils.h"

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/program.h"

namespace Utils {

std::string ProgramFileWithExt(std::string_view Ext) {
    std::string Path = platform::ProgramPath();
    // A dot marks an extension only when it stands after the last slash: for "/opt/app.d/run"
    // nothing is cut, so the result is "/opt/app.d/run.INI".
    const size_t Dot = Path.rfind('.');
    const size_t Slash = Path.rfind('/');
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash))
        Path.erase(Dot);
    return Path.append(Ext);
}

std::string SettingsFileName() {
    return ProgramFileWithExt(".INI");
}

std::string ReminderSettingsFileName() {
    return platform::ExtractFilePath(platform::ProgramPath()) + "TOLBRANE.INI";
}

std::string HelpFileName() {
    return ProgramFileWithExt(".HLP");
}

std::string ReminderHelpFileName() {
    return platform::ExtractFilePath(platform::ProgramPath()) + "TOLBRANE.HLP";
}

bool IsReadOnlyFile(const std::string &FileName) {
    return platform::IsReadOnlyPath(FileName);
}

std::string TrimListFileName(std::string_view Name) {
    // Blanks and tabs are cut from both ends; a text of nothing else gives an empty name.
    const size_t First = Name.find_first_not_of(" \t");
    if (First == std::string_view::npos)
        return {};
    return std::string(Name.substr(First, Name.find_last_not_of(" \t") - First + 1));
}

std::string ReminderListFile(platform::TIniFile &Settings, Settingskeys::TReader Reader) {
    return TrimListFileName(Settingskeys::Read(Settings, Settingskeys::UseFile, Reader));
}

} // namespace Utils
