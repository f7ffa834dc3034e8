#pragma once
// Signals around the replacement of a file, so that nothing the replacement
// made is left behind and the old file stays whole: the signals that end a
// program (SIGTERM, SIGINT, SIGHUP) held back or answered by removing the
// named temporary file first, and SIGXFSZ kept from ending the process, so
// that a write past the file size limit fails (EFBIG) and is reported.
#include <string>

#include <signal.h>

// Holds the ending signals back for its lifetime: one that arrives
// meanwhile takes effect when it ends, after the replacement is committed
// or abandoned.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Ignores SIGXFSZ for its lifetime where it was at its default (ending the
// process with a core dump); a handler of the caller's stays.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool changed_ = false;
};

// Call with the ending signals held. Until StopWatchingTemporary, an ending
// signal left at its default removes the named temporary file and then ends
// the process its default way; one the caller ignores stays ignored. An
// empty name (an unnamed file, which goes with the process) watches nothing.
void WatchTemporary(const std::string& temporary);
void StopWatchingTemporary();
