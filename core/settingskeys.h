// The keys of the settings file with their read defaults. The configuration program writes
// every key; both programs read the reminder section, each with defaults of its own, so a key
// of that section carries both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class TIniFile;
} // namespace platform

namespace Settingskeys {

enum class TReader { Tolbrane, Kisworth };

template <class T> struct TKey {
    std::string_view Section, Ident;
    T Default;
};

inline constexpr std::string_view ReminderSection = "Kisworth";

template <class T> struct TReminderKey {
    std::string_view Ident;
    T Tolbrane, Kisworth;

    constexpr TKey<T> In(TReader Reader) const {
        return {ReminderSection, Ident, Reader == TReader::Tolbrane ? Tolbrane : Kisworth};
    }
};

// The reminder section in the order that the options dialog writes it: key, then the read
// defaults of Tolbrane and of Kisworth. A DaysPrior of 366 shows the reminder whatever the
// days to go.
inline constexpr TReminderKey<bool> ShowOnStartup{"ShowOnStartup", false, false};
inline constexpr TReminderKey<std::string_view> UseFile{"UseFile", "", ""};
inline constexpr TReminderKey<bool> ShowEveryTime{"ShowEveryTime", true, false};
inline constexpr TReminderKey<int32_t> DaysPrior{"DaysPrior", 7, 366};
inline constexpr TReminderKey<bool> ManualClose{"ManualClose", true, false};
inline constexpr TReminderKey<int32_t> ShowForSecs{"ShowForSecs", 5, 5};
inline constexpr TReminderKey<int32_t> PriorEvents{"PriorEvents", 3, 0};
inline constexpr TReminderKey<int32_t> NextEvents{"NextEvents", 3, 0};

// The configuration program's main window, read at its creation and written at its end.
inline constexpr TKey<int32_t> FormTop{"FormPosition", "Top", 125};
inline constexpr TKey<int32_t> FormLeft{"FormPosition", "Left", 186};
inline constexpr TKey<int32_t> FormWidth{"FormPosition", "Width", 450};
inline constexpr TKey<int32_t> FormHeight{"FormPosition", "Height", 339};
inline constexpr TKey<bool> UseCurrentMonth{"Startup", "UseCurrentMonth", true};
// The list open at the end, by its whole path as spelled on disk (as "Use Current" gives
// "UseFile"): a later start finds that file from whatever folder is current then.
inline constexpr TKey<std::string_view> LoadFile{"Startup", "LoadFile", ""};

bool Read(platform::TIniFile &Settings, const TKey<bool> &Key);
int32_t Read(platform::TIniFile &Settings, const TKey<int32_t> &Key);
std::string Read(platform::TIniFile &Settings, const TKey<std::string_view> &Key);

template <class T>
auto Read(platform::TIniFile &Settings, const TReminderKey<T> &Key, TReader Reader) {
    return Read(Settings, Key.In(Reader));
}

void Write(platform::TIniFile &Settings, const TKey<bool> &Key, bool Value);
void Write(platform::TIniFile &Settings, const TKey<int32_t> &Key, int32_t Value);
void Write(platform::TIniFile &Settings, const TKey<std::string_view> &Key, std::string_view Value);

// What the options dialog stores, a member a key of the reminder section.
struct TReminderValues {
    bool ShowOnStartup = false;
    std::string UseFile;
    bool ShowEveryTime = false;
    int32_t DaysPrior = 0;
    bool ManualClose = false;
    int32_t ShowForSecs = 0;
    int32_t PriorEvents = 0;
    int32_t NextEvents = 0;
};

// Each key on its own, in the section's order; other keys and sections stay as they are.
void WriteReminderSection(platform::TIniFile &Settings, const TReminderValues &Values);

} // namespace Settingskeys
