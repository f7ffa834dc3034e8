#pragma once
// The Linux settings backend: the key file (its format in
// linux_settings_format.h) at its per-user place, read whole and replaced
// atomically.
#include <string>

#include "settings/linux_settings_format.h"

// $XDG_CONFIG_HOME/orinthal/settings, else $HOME/.config/orinthal/settings;
// empty when neither variable gives an absolute folder.
std::string SettingsFilePath();
