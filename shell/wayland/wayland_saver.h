#pragma once
// The saver drawn by the Wayland compositor itself, without XWayland:
// --fullscreen puts a surface full screen on every output, each with a
// scene of its own at the output's shape and real pixels; --window opens a
// plain window. Both close on a key, a button or a pointer move past the
// close rule, on the compositor's close, or on a signal.
#include "shell/driver/startup_preparation.h"
#include "shell/options/command_line.h"

// What RunWaylandSaver returns when no compositor answers, so that the
// caller can fall back to X11.
inline constexpr int NoWaylandCompositor = -1;

// Runs the saver until it closes; the exit status (0 when closed as it
// should), or NoWaylandCompositor without a word when the connection
// cannot be made.
int RunWaylandSaver(const SaverOptions& options, StartupPreparation& preparation);
