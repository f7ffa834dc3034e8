#pragma once
// The watcher's two stored settings, kept in the same per-user store as the
// saver's ten but apart from them (the Windows module has no watcher): the
// switch the settings program turns, and the delay in minutes.
#include <string>

inline constexpr const char* IdleStartValueName = "IdleStart";
inline constexpr const char* IdleMinutesValueName = "IdleMinutes";
inline constexpr int MinIdleMinutes = 1;
inline constexpr int MaxIdleMinutes = 720;
inline constexpr int DefaultIdleMinutes = 10;

// Never set: a watcher started by hand runs. Off: the user turned starting
// when idle off, and every running watcher pauses until it is on again.
enum class IdleSwitch { Unset, On, Off };

struct IdleSettings {
    IdleSwitch start = IdleSwitch::Unset;
    int minutes = DefaultIdleMinutes;

    bool operator==(const IdleSettings&) const = default;
};

// What the store holds; a missing or unreadable store gives the defaults, a
// delay outside its range the nearest end of it.
IdleSettings LoadIdleSettings();
// Writes both values beside the others; false with a one-line reason.
bool SaveIdleSettings(const IdleSettings& settings, std::string* problem);
