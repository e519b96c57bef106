// Registry access for the log-on entry: the local machine's Run key is the desktop's autostart
// folder, and each of its values is one desktop entry that starts the program it names.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

using HKEY = unsigned;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// The key under HKEY_LOCAL_MACHINE whose values start programs at log-on.
inline constexpr std::string_view RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Raised when a value cannot be written: "Failed to set data for '<name>'".
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    TRegistry() = default;
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    HKEY RootKey = HKEY_CURRENT_USER;
    // When off, CloseKey makes the key's changes durable at once.
    bool LazyWrite = true;

    // Only RunKey of HKEY_LOCAL_MACHINE exists; its folder is $XDG_CONFIG_HOME/autostart
    // (~/.config/autostart by default), made on writing.
    bool OpenKey(std::string_view Key, bool CanCreate);
    void CloseKey();

    // Data is the program to start, one path without arguments.
    void WriteString(std::string_view Name, std::string_view Data);
    // False when the value did not exist or no key is open.
    bool DeleteValue(std::string_view Name);

private:
    std::string FFolder; // the open key's folder, empty when none is open
    bool FChanged = false;
};

} // namespace platform
