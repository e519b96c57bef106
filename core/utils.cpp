#include "core/utils.h"

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/program.h"

namespace Utils {

std::string SettingsFileName() {
    std::string Path = platform::ProgramPath();
    const size_t Dot = Path.rfind('.');
    const size_t Slash = Path.rfind('/');
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash))
        Path.erase(Dot);
    return Path + ".INI";
}

bool IsReadOnlyFile(const std::string &FileName) {
    return platform::IsReadOnlyPath(FileName);
}

std::string ReminderListFile(platform::TIniFile &Settings) {
    const std::string Value = Settings.ReadString("Kisworth", "UseFile", "");
    const size_t First = Value.find_first_not_of(" \t");
    if (First == std::string::npos)
        return {};
    return Value.substr(First, Value.find_last_not_of(" \t") - First + 1);
}

} // namespace Utils
