#pragma once
// The settings a saver run draws with, the same for every display system.
#include "settings/settings_record.h"
#include "shell/options/command_line.h"

// Under xscreensaver (--root) its settings panel is the one source of the
// settings: its flags over the built-in defaults. Elsewhere the flags go
// over what "orinthal --configure" saved.
SaverSettings LoadRunSettings(const SaverOptions& options);
