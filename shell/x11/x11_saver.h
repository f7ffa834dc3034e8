#pragma once
// The saver on the X server: a window of its own (--window, --fullscreen)
// or another program's (--window-id, $XSCREENSAVER_WINDOW, the root window),
// drawn with GLX until input, the window's end or a signal closes it.
#include "shell/driver/startup_preparation.h"
#include "shell/options/command_line.h"

// Runs the saver until it closes; the exit status (0 when closed as it should).
int RunX11Saver(const SaverOptions& options, StartupPreparation& preparation);
