#pragma once
// A closing signal ends the program even while the display server does not
// answer. Xlib and libwayland wait inside the library (the connection's
// set-up, a round trip, the XSync under a swap) where the flag the signal
// raises is never looked at, and a stopped or mute server never lets them
// go. So a thread of its own watches from the first closing signal on: while
// the process uses the processor it is closing and is left to finish; once
// it has used none for two short windows in a row (about a third of a
// second), it is waiting on the server, and the watchdog ends it by the
// signal itself, with the trace's last lines written. Nothing of this runs
// inside a signal handler: the handler only posts a semaphore.

// Starts the watching thread (all signals blocked in it); before the first
// closing signal can come.
void StartCloseWatchdog();

// From the closing signals' handler (async-signal-safe): a signal has come.
void WakeCloseWatchdog();

// The two ways out, the watchdog's and the program's own end, take this
// once; false when the other already has, and the caller then only waits
// for the process to end.
bool ClaimProcessEnd();

// For a caller that lost the claim: waits (forever) for the other to end
// the process.
[[noreturn]] void AwaitProcessEnd();
