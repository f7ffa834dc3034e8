/*
 * Loads and saves the watcher's start switch and minute delay through the settings backend: it
 * opens the key, reads or writes each value as a Dword, and closes the key.
 */
#include "shell/options/idle_settings.h"

#include <algorithm>
#include <cstdint>

#include "settings/settings_backend.h"

IdleSettings LoadIdleSettings()
{
    IdleSettings settings;
    SettingsKey* key = OpenSettingsKeyForRead();
    if (key == nullptr) {
        return settings;
    }
    SettingsValueType type{};
    int32_t value = 0;
    // A value of any other type is passed over and its default kept; any non-zero Dword turns the
    // switch on.
    if (QuerySettingsValueType(key, IdleStartValueName, &type) && type == SettingsValueType::Dword &&
        QuerySettingsValue(key, IdleStartValueName, &value, sizeof value)) {
        settings.start = value != 0 ? IdleSwitch::On : IdleSwitch::Off;
    }
    value = 0;
    if (QuerySettingsValueType(key, IdleMinutesValueName, &type) && type == SettingsValueType::Dword &&
        QuerySettingsValue(key, IdleMinutesValueName, &value, sizeof value)) {
        // A stored 0 reads as 1, and 1000 as 720.
        settings.minutes = std::clamp<int32_t>(value, MinIdleMinutes, MaxIdleMinutes);
    }
    CloseSettingsKey(key);
    return settings;
}

bool SaveIdleSettings(const IdleSettings& settings, std::string* problem)
{
    SettingsKey* key = CreateSettingsKeyForWrite(problem);
    if (key == nullptr) {
        return false;
    }
    const int32_t start = settings.start == IdleSwitch::On ? 1 : 0;
    const int32_t minutes = std::clamp(settings.minutes, MinIdleMinutes, MaxIdleMinutes);
    bool written = true;
    // Unset writes no switch and leaves whatever the store already holds.
    if (settings.start != IdleSwitch::Unset) {
        written = SetSettingsValue(key, IdleStartValueName, SettingsValueType::Dword, &start, sizeof start);
    }
    // The write comes before the && so the minutes are written even when the switch's write
    // failed.
    written = SetSettingsValue(key, IdleMinutesValueName, SettingsValueType::Dword, &minutes, sizeof minutes) &&
              written;
    const bool closed = CloseSettingsKey(key, problem);
    // When the close failed, *problem holds whatever CloseSettingsKey left there.
    if (!written && closed && problem != nullptr) {
        *problem = "cannot save the idle settings";
    }
    return written && closed;
}
