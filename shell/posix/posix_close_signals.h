#pragma once
// The closing signals (util/posix_closing_signals.h: SIGTERM, SIGINT, SIGHUP,
// SIGUSR1, SIGUSR2, SIGALRM) close the saver cleanly, whichever display
// system it draws on. A signal only raises a flag and wakes the frame loop
// through a pipe; everything else happens on the loop, so a signal at any
// moment (a second one during shutdown included) is harmless.

// Installs the handlers (SIGHUP stays ignored when it was ignored on entry).
void InstallCloseSignalHandlers();

// The first signal that arrived, or 0.
int ArrivedCloseSignal();

// The pipe's end a loop polls to wake on a signal (-1 when there is none),
// and emptying it once woken.
int CloseSignalWakeFd();
void DrainCloseSignalWakeFd();

// After a clean close on one of the signals the process ends by that same
// signal, as xscreensaver expects of its hacks: the parent sees death by
// the signal, not an ordinary exit.
void EndBySignal(int signal);

// An async-signal-safe function the handler calls after raising the flag
// (the close watchdog's wake-up); set before InstallCloseSignalHandlers.
void SetCloseSignalWaker(void (*wake)());
