#pragma once
// Signals around the replacement of a file, so that nothing the replacement
// made is left behind and the old file stays whole: the signals that end a
// program (SIGTERM, SIGINT, SIGHUP) are held while the temporary file is
// created, named and renamed, and answered by removing it first while it is
// written; SIGXFSZ is kept from ending the process, so that a write past the
// file size limit fails (EFBIG) and is reported.
//
// Process-wide, for every thread: a signal sent to the process may be taken
// by any thread (the toolkit's, the picture thread), so blocking it in the
// writing thread alone would not hold it. The handlers below only look at
// flags; one replacement at a time.
#include <string>

#include <signal.h>

class ReplacementSignals {
public:
    // Installs the handlers where the signals were at their default (one the
    // program ignores or handles itself is left so), and ignores SIGXFSZ.
    ReplacementSignals();
    // Releases a hold, then puts every signal back as it was; a signal that
    // came meanwhile then ends the process its default way.
    ~ReplacementSignals();
    ReplacementSignals(const ReplacementSignals&) = delete;
    ReplacementSignals& operator=(const ReplacementSignals&) = delete;

    // While held, an ending signal is only noted; Release acts on it: the
    // watched temporary file is removed and the process ends by the signal.
    void Hold();
    void Release();
    // The named temporary file to remove if a signal ends the process while
    // it is written; empty for none (an unnamed file goes with the process).
    void Watch(const std::string& temporary);

private:
    struct sigaction previous_[4] {};
    bool installed_[4] = {};
};
