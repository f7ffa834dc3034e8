#include "shell/posix/posix_held_signals.h"

#include <cstring>

#include <unistd.h>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];
// The slot after the ending signals holds SIGXFSZ's disposition.
constexpr int FileSizeSlot = EndingSignalCount;

// Read and written by the handler, on whichever thread takes the signal.
volatile sig_atomic_t Holding = 0;
volatile sig_atomic_t HeldSignal = 0;
char PendingTemporary[4096] = {};

// Removes the watched file and ends the process by the signal, its default way.
void EndBy(int signal)
{
    if (PendingTemporary[0] != '\0') {
        unlink(PendingTemporary);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Raised on this thread, which does not block it.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

void OnEndingSignal(int signal)
{
    if (Holding) {
        HeldSignal = signal;
        return;
    }
    EndBy(signal);
}

}  // namespace

ReplacementSignals::ReplacementSignals()
{
    for (int i = 0; i < EndingSignalCount; ++i) {
        if (sigaction(EndingSignals[i], nullptr, &previous_[i]) == 0 && previous_[i].sa_handler == SIG_DFL) {
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            installed_[i] = sigaction(EndingSignals[i], &action, nullptr) == 0;
        }
    }
    if (sigaction(SIGXFSZ, nullptr, &previous_[FileSizeSlot]) == 0 &&
        previous_[FileSizeSlot].sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        installed_[FileSizeSlot] = sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }
}

ReplacementSignals::~ReplacementSignals()
{
    Release();
    PendingTemporary[0] = '\0';
    for (int i = 0; i < EndingSignalCount; ++i) {
        if (installed_[i]) {
            sigaction(EndingSignals[i], &previous_[i], nullptr);
        }
    }
    if (installed_[FileSizeSlot]) {
        sigaction(SIGXFSZ, &previous_[FileSizeSlot], nullptr);
    }
}

void ReplacementSignals::Hold()
{
    Holding = 1;
}

void ReplacementSignals::Release()
{
    Holding = 0;
    if (const int signal = HeldSignal; signal != 0) {
        HeldSignal = 0;
        EndBy(signal);
    }
}

void ReplacementSignals::Watch(const std::string& temporary)
{
    // Changed only while held: the handler never sees half a name.
    if (temporary.size() >= sizeof PendingTemporary) {
        PendingTemporary[0] = '\0';  // a name this long stays
        return;
    }
    std::memcpy(PendingTemporary, temporary.c_str(), temporary.size() + 1);
}
