#pragma once
// The saver's run on the display system the session and $ORINTHAL_BACKEND
// choose (shell/display_path.h): the Wayland compositor itself, or the X
// server through runX11. Says which in the lifecycle trace.
#include "shell/command_line.h"

// Before any work: a run that can show nothing on the chosen display (a mode
// that needs an X window under Wayland), or an ORINTHAL_BACKEND that names
// no display system, is told in one line; its exit status, else 0.
int RefuseUnshowableRun(const SaverOptions& options);

int RunOnChosenDisplay(const SaverOptions& options, int (*runX11)(const SaverOptions& options));
