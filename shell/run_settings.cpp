/*
 * Starts from the defaults, loads stored settings only if the options allow it, then applies the
 * overrides last so they win.
 */
#include "shell/run_settings.h"

#include "settings/settings_store.h"

SaverSettingsRecord LoadRunSettings(const SaverOptions& options)
{
    SaverSettingsRecord settings = DefaultSettings();
    if (ReadsStoredSettings(options)) {
        LoadSettings(settings);
    }
    ApplySettingsOverrides(options.overrides, &settings);
    return settings;
}
