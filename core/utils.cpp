#include "core/utils.h"

#include "platform/files.h"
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

} // namespace Utils
