#pragma once
// The saver's run on the display system the session and $ORINTHAL_BACKEND
// choose (shell/display_path.h): the Wayland compositor itself, or the X
// server through runX11. Says which in the lifecycle trace.
#include "shell/command_line.h"

int RunOnChosenDisplay(const SaverOptions& options, int (*runX11)(const SaverOptions& options));
