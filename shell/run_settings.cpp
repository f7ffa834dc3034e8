#include "shell/run_settings.h"

#include "settings/settings_store.h"

void LoadRunSettings(const SaverOptions& options)
{
    if (ReadsStoredSettings(options)) {
        LoadSettings();
    } else {
        SaverSettings = DefaultSettings();
    }
    ApplySettingsOverrides(options.overrides, &SaverSettings);
}
