#pragma once
// The saver's run on the display system the session and $ORINTHAL_BACKEND
// choose (shell/options/display_path.h): the host that draws there, from one
// table (the X server, or the Wayland compositor itself). Each host says
// which it is in the lifecycle trace.
#include "shell/driver/startup_preparation.h"
#include "shell/options/command_line.h"

// Before any work: a run that can show nothing on the chosen display (a mode
// that needs an X window under Wayland), or an ORINTHAL_BACKEND that names
// no display system, is told in one line; its exit status, else 0.
int RefuseUnshowableRun(const SaverOptions& options);

// Runs the saver on the chosen display's host; when no Wayland compositor
// answers and Wayland was not asked for by name, on the X server's.
int RunOnChosenDisplay(const SaverOptions& options, StartupPreparation& preparation);
