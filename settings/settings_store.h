#pragma once
// The ten user settings and their per-user store.
#include <string>

#include "settings/settings_record.h"

// The defaults, as a record (for tests and for resetting).
SaverSettings DefaultSettings();

// Fills settings from the store; with no store, sets the defaults. A value
// the store lacks leaves its field as it was. A store that is there but
// cannot be read is reported on stderr.
void LoadSettings(SaverSettings& settings);
// The same, for a caller that shows the warning itself: false with a
// one-line warning in problem when the store could not be read.
bool LoadSettings(SaverSettings& settings, std::string* problem);
// Writes all ten values; a failed save is silent.
void SaveSettings(const SaverSettings& settings);
// The same, for a caller that shows the user why a save failed: false with
// a one-line reason in problem, and then the store is as it was.
bool SaveSettings(const SaverSettings& settings, std::string* problem);
