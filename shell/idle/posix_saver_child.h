#pragma once
// The saver the watcher starts: the program beside it, full screen on every
// output, a process of its own (the watcher never holds a GL context). It
// ends itself on input; the watcher ends it with SIGTERM, and so does the
// kernel when the watcher dies.
#include <string>

#include <sys/types.h>

// The saver program's path: "orinthal" in the watcher's own folder; empty
// when that folder cannot be found.
std::string SaverProgramPath();

// Starts "PROGRAM --fullscreen" with the watcher's environment; -1 with a
// one-line reason when it cannot be started.
pid_t StartSaver(const std::string& program, std::string* problem);

void EndSaver(pid_t saver);
