#include "shell/posix/posix_close_signals.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "shell/driver/lifecycle_trace.h"
#include "util/posix_closing_signals.h"

namespace {

// The first signal is the one the process ends by, once everything is closed.
volatile sig_atomic_t SignalArrived = 0;
int SignalPipe[2] = {-1, -1};

// Set once, before the handlers are installed; called from the handler.
void (*SignalWaker)() = nullptr;

void OnSignal(int signal)
{
    const int saved = errno;
    if (SignalArrived == 0) {
        SignalArrived = signal;
    }
    const char byte = 1;
    [[maybe_unused]] ssize_t wrote = write(SignalPipe[1], &byte, 1);
    if (SignalWaker != nullptr) {
        SignalWaker();
    }
    errno = saved;
}

}  // namespace

void InstallCloseSignalHandlers()
{
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : ClosingSignals) {
        struct sigaction inherited {};
        // Started under nohup: SIGHUP stays ignored, as it was given to us.
        if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

int ArrivedCloseSignal()
{
    return SignalArrived;
}

int CloseSignalWakeFd()
{
    return SignalPipe[0];
}

void DrainCloseSignalWakeFd()
{
    char drained[16];
    while (SignalPipe[0] >= 0 && read(SignalPipe[0], drained, sizeof drained) > 0) {
    }
}

void EndBySignal(int signal)
{
    TraceStep("exit signal %d", signal);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
}

void SetCloseSignalWaker(void (*wake)())
{
    SignalWaker = wake;
}
