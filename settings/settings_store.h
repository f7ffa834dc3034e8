#pragma once
// The ten user settings and their per-user store.
#include <string>

#include "settings/settings_record.h"

// The process-wide record, statically initialised with the defaults.
extern SaverSettingsRecord SaverSettings;

// The defaults, as a record (for tests and for resetting).
SaverSettingsRecord DefaultSettings();

// Fills SaverSettings from the store; with no store, sets the defaults. A
// store that is there but cannot be read is reported on stderr.
void LoadSettings();
// The same, for a caller that shows the warning itself: false with a
// one-line warning in problem when the store could not be read.
bool LoadSettings(std::string* problem);
// Writes all ten values; a failed save is silent.
void SaveSettings();
// The same, for a caller that shows the user why a save failed: false with
// a one-line reason in problem, and then the store is as it was.
bool SaveSettings(std::string* problem);
