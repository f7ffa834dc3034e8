#pragma once
// The saver program's command line: modes in the xscreensaver manner, a
// headless snapshot, and settings that replace the stored ones for one run.
// Parsing is a pure function of the arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.h"
#include "settings/settings_table.h"  // SettingsOverrides
#include "shell/options/saver_mode.h"

// The variable that overrides the display system the session chooses
// (shell/options/display_path.h): "x11" or "wayland".
inline constexpr const char* DisplayBackendVariable = "ORINTHAL_BACKEND";

inline constexpr int DefaultWindowWidth = 1024;
inline constexpr int DefaultWindowHeight = 768;
inline constexpr int MaxSurfaceSide = 8192;
// --delay: microseconds between frames, as xscreensaver's hacks take it.
inline constexpr int DefaultFrameDelayUs = 50'000;
inline constexpr int MaxFrameDelayUs = 10'000'000;

struct SaverOptions {
    SaverMode mode = SaverMode::OwnWindow;
    unsigned long windowId = 0;  // --window-id
    std::string snapshotPath;    // --snapshot
    int frames = 1;              // --frames, snapshot only
    int width = DefaultWindowWidth;    // --size, own window or snapshot
    int height = DefaultWindowHeight;
    std::optional<uint32_t> seed;  // --seed, in place of the time and process id
    int delayUs = DefaultFrameDelayUs;  // --delay
    bool showFps = false;               // --fps
    int idleAfterSeconds = 0;           // --idle-after; 0: the stored delay
    // --root was given (xscreensaver's hosts run every hack with it, also
    // with --window-id for the settings panel's preview): the command line
    // over the built-in defaults is then the whole of the settings.
    bool rootGiven = false;
    SettingsOverrides overrides;
};

struct CommandLineResult {
    bool ok = false;
    SaverOptions options;
    std::string error;  // one line, when !ok
};

// arguments: argv[1..], without the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// An X window id, hexadecimal with 0x or decimal; false when malformed, zero
// or larger than an X id can be.
bool ParseWindowId(std::string_view text, unsigned long* id);

void ApplySettingsOverrides(const SettingsOverrides& overrides, SaverSettings* settings);

// Whether the stored settings apply: not when xscreensaver runs the program
// (--root), whose settings panel passes every setting that differs from the
// built-in defaults.
bool ReadsStoredSettings(const SaverOptions& options);

// The usage text, ending with a newline.
const char* UsageText();
