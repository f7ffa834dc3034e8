/*
 * Builds one run's settings from the built-in defaults, then the stored ones when
 * ReadsStoredSettings allows, then the command line's overrides on top.
 */
#include "shell/options/run_settings.h"

#include "settings/settings_store.h"

SaverSettings LoadRunSettings(const SaverOptions& options)
{
    SaverSettings settings = DefaultSettings();
    if (ReadsStoredSettings(options)) {
        LoadSettings(settings);
    }
    ApplySettingsOverrides(options.overrides, &settings);
    return settings;
}
