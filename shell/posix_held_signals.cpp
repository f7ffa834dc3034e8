/*
 * Guards a file replacement with three separate tools. EndingSignalsHeld blocks SIGTERM, SIGINT
 * and SIGHUP with sigprocmask for its lifetime, and FileSizeSignalIgnored switches SIGXFSZ from
 * its default to ignored. WatchTemporary and StopWatchingTemporary install and remove a handler
 * that unlinks the named temporary file and then re-raises the signal. The watch shares
 * PendingTemporary and PreviousActions with that handler; a non-empty name marks a watch in
 * progress.
 */
#include "shell/posix_held_signals.h"

#include <cstring>

#include <unistd.h>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];

// While a named temporary file is being written: its name, for the signal
// handler to remove before the signal ends the process its default way.
char PendingTemporary[4096] = {};
// Filled by WatchTemporary for all three signals, including those left untouched, and put back by
// StopWatchingTemporary.
struct sigaction PreviousActions[EndingSignalCount];

void RemoveTemporaryAndEnd(int signal)
{
    if (PendingTemporary[0] != '\0') {
        unlink(PendingTemporary);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    // Set back to the default before the raise, so the raised signal ends the process once it is
    // unblocked rather than entering this handler again.
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals) {
        sigaddset(&set, signal);
    }
    // previous_ keeps the caller's mask, so the destructor restores it exactly; a signal that came
    // while blocked is delivered then.
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

FileSizeSignalIgnored::FileSizeSignalIgnored()
{
    // Only a default disposition is changed; changed_ records this, so the destructor restores
    // nothing it did not change.
    if (sigaction(SIGXFSZ, nullptr, &previous_) == 0 && previous_.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        changed_ = sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }
}

FileSizeSignalIgnored::~FileSizeSignalIgnored()
{
    if (changed_) {
        sigaction(SIGXFSZ, &previous_, nullptr);
    }
}

void WatchTemporary(const std::string& temporary)
{
    // e.g. a 4096-character name does not fit with its terminator, so nothing is watched.
    if (temporary.empty() || temporary.size() >= sizeof PendingTemporary) {
        return;  // an unnamed file goes with the process; a name this long stays
    }
    std::memcpy(PendingTemporary, temporary.c_str(), temporary.size() + 1);
    for (int i = 0; i < EndingSignalCount; ++i) {
        sigaction(EndingSignals[i], nullptr, &PreviousActions[i]);
        // Only a signal at its default gets the handler; an ignored or caught one keeps its
        // action.
        if (PreviousActions[i].sa_handler == SIG_DFL) {
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndEnd;
            sigemptyset(&action.sa_mask);
            sigaction(EndingSignals[i], &action, nullptr);
        }
    }
}

void StopWatchingTemporary()
{
    // With no name watched, PreviousActions was not filled for this watch, so nothing is restored.
    if (PendingTemporary[0] == '\0') {
        return;
    }
    for (int i = 0; i < EndingSignalCount; ++i) {
        sigaction(EndingSignals[i], &PreviousActions[i], nullptr);
    }
    // Cleared last, after the handlers are gone.
    PendingTemporary[0] = '\0';
}
