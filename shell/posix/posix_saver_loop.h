#pragma once
// The frame tick of the Linux hosts, written once: what happened is taken
// from the host, a closing signal closes as input does, a frame is drawn
// when its deadline has come and the host can draw, and otherwise the loop
// waits for the host's events, a signal or the deadline. The close and the
// scene's stop are traced here.
#include <cstdint>

#include "shell/driver/saver_host.h"
#include "shell/driver/saver_run.h"

// Runs the started (or, on Wayland, soon started) saver until something
// closes it, then takes the scene down; the reason is run.CloseReason().
void RunSaverLoop(SaverHost& host, SaverRun& run);

// For a host's WaitUntil: waits until fd is readable, a closing signal comes
// or the absolute deadline (0: none) passes. True when fd has something to
// read (or failed).
bool WaitForConnection(int fd, int64_t deadline);
