#include "shell/posix/posix_close_watchdog.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include "shell/driver/lifecycle_trace.h"
#include "shell/posix/posix_close_signals.h"

namespace {

// One window of the watch. The processor time a window may use and still
// count as waiting leaves room for the watch's own wake-ups.
constexpr long WindowNs = 150'000'000;
constexpr int64_t IdleCpuNs = 1'000'000;
// Two idle windows in a row: a window the whole process spent stopped (a
// debugger's breakpoint, SIGSTOP) looks idle too, the next one does not.
constexpr int IdleWindowsToEnd = 2;

sem_t Woken;
bool Watching = false;
std::atomic<bool> EndClaimed{false};

int64_t ProcessCpuNs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<int64_t>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

void* Watch(void*)
{
    while (sem_wait(&Woken) != 0 && errno == EINTR) {
    }
    int idleWindows = 0;
    int64_t before = ProcessCpuNs();
    while (idleWindows < IdleWindowsToEnd) {
        timespec window{0, WindowNs};
        while (clock_nanosleep(CLOCK_MONOTONIC, 0, &window, &window) == EINTR) {
        }
        const int64_t after = ProcessCpuNs();
        idleWindows = after - before < IdleCpuNs ? idleWindows + 1 : 0;
        before = after;
    }
    if (!ClaimProcessEnd()) {
        return nullptr;
    }
    // The scene and the context are left to the system: the thread that
    // owns them is inside the display library and cannot be asked.
    TraceStep("close display silent");
    EndBySignal(ArrivedCloseSignal());
    return nullptr;
}

}  // namespace

void StartCloseWatchdog()
{
    if (Watching || sem_init(&Woken, 0, 0) != 0) {
        return;
    }
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    pthread_t thread;
    Watching = pthread_create(&thread, nullptr, Watch, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (Watching) {
        SetCloseSignalWaker(WakeCloseWatchdog);
        pthread_detach(thread);
    }
}

void WakeCloseWatchdog()
{
    if (Watching) {
        sem_post(&Woken);
    }
}

bool ClaimProcessEnd()
{
    return !EndClaimed.exchange(true);
}

void AwaitProcessEnd()
{
    for (;;) {
        pause();
    }
}
