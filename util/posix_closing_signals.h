#pragma once
// The signals that close our programs: whoever sends one wants the program
// to end (an init system, a screen saver's manager, a terminal, a timer
// of a script), so each ends it cleanly: the saver closes its scene and
// then ends by that signal, a file being replaced is left whole or not at
// all. Those of them that end a process by default and that another program
// may send to ask for its end; the ones that report a fault or dump core
// (SIGQUIT, SIGSEGV, ...) keep their default.
#include <signal.h>

inline constexpr int ClosingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};
