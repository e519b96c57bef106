/*
 * Adapts typed key descriptions to the INI file's typed calls: the overload chosen by T picks the
 * matching TIniFile method and passes Section and Ident, with the key's Default for reads.
 * WriteReminderSection writes each member of the dialog's values under ReminderSection.
 */
#include "core/settingskeys.h"

#include "platform/inifile.h"

namespace Settingskeys {

bool Read(platform::TIniFile &Settings, const TKey<bool> &Key) {
    return Settings.ReadBool(Key.Section, Key.Ident, Key.Default);
}

int32_t Read(platform::TIniFile &Settings, const TKey<int32_t> &Key) {
    return Settings.ReadInteger(Key.Section, Key.Ident, Key.Default);
}

std::string Read(platform::TIniFile &Settings, const TKey<std::string_view> &Key) {
    return Settings.ReadString(Key.Section, Key.Ident, Key.Default);
}

void Write(platform::TIniFile &Settings, const TKey<bool> &Key, bool Value) {
    Settings.WriteBool(Key.Section, Key.Ident, Value);
}

void Write(platform::TIniFile &Settings, const TKey<int32_t> &Key, int32_t Value) {
    Settings.WriteInteger(Key.Section, Key.Ident, Value);
}

void Write(platform::TIniFile &Settings, const TKey<std::string_view> &Key,
           std::string_view Value) {
    Settings.WriteString(Key.Section, Key.Ident, Value);
}

// Writing uses only each key's Ident, one call per key in the dialog's order; neither program's
// read default plays any part here.
void WriteReminderSection(platform::TIniFile &Settings, const TReminderValues &Values) {
    Settings.WriteBool(ReminderSection, ShowOnStartup.Ident, Values.ShowOnStartup);
    Settings.WriteString(ReminderSection, UseFile.Ident, Values.UseFile);
    Settings.WriteBool(ReminderSection, ShowEveryTime.Ident, Values.ShowEveryTime);
    Settings.WriteInteger(ReminderSection, DaysPrior.Ident, Values.DaysPrior);
    Settings.WriteBool(ReminderSection, ManualClose.Ident, Values.ManualClose);
    Settings.WriteInteger(ReminderSection, ShowForSecs.Ident, Values.ShowForSecs);
    Settings.WriteInteger(ReminderSection, PriorEvents.Ident, Values.PriorEvents);
    Settings.WriteInteger(ReminderSection, NextEvents.Ident, Values.NextEvents);
}

} // namespace Settingskeys
