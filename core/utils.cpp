#include "core/utils.h"

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/program.h"

namespace Utils {

std::string ProgramFileWithExt(std::string_view Ext) {
    std::string Path = platform::ProgramPath();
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

bool IsReadOnlyFile(const std::string &FileName) {
    return platform::IsReadOnlyPath(FileName);
}

std::string ReminderListFile(platform::TIniFile &Settings, Settingskeys::TReader Reader) {
    const std::string Value = Settingskeys::Read(Settings, Settingskeys::UseFile, Reader);
    const size_t First = Value.find_first_not_of(" \t");
    if (First == std::string::npos)
        return {};
    return Value.substr(First, Value.find_last_not_of(" \t") - First + 1);
}

} // namespace Utils
