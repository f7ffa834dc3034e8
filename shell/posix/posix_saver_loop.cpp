/*
 * Drives one saver run. Each pass feeds the host's events and any closing signal into run.Close
 * and leaves once a close reason is set. When the run has started, the host can draw and the
 * deadline has come, it draws frames; otherwise it waits on the host. After the loop the scene is
 * stopped in the host's context. WaitForConnection is the wait a host's WaitUntil can use: it
 * watches the connection and the signal pipe together.
 */
#include "shell/posix/posix_saver_loop.h"

#include <ctime>

#include <poll.h>

#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/saver_clock.h"
#include "shell/posix/linux_program_start.h"
#include "shell/posix/posix_close_signals.h"

namespace {

// Asked by the saver's RenderFrame during a frame: a signal, or a reason to
// close that the host has already received.
bool ClosingDuringFrame(void* context)
{
    return ArrivedCloseSignal() != 0 || static_cast<SaverHost*>(context)->CloseWaiting();
}

}  // namespace

void RunSaverLoop(SaverHost& host, SaverRun& run)
{
    for (;;) {
        if (const char* reason = host.TakeEvents()) {
            run.Close(reason);
        }
        if (ArrivedCloseSignal() != 0) {
            run.Close("signal");
        }
        // Checked after both Close calls, so a reason set by either of them ends the loop before
        // another frame is drawn.
        if (run.CloseReason() != nullptr) {
            break;
        }
        const bool ready = run.Started() && host.CanDraw();
        // Until the run has started, or while the host cannot draw, ready is false and the host
        // waits with no deadline (0).
        if (ready && run.Due(MonotonicNs())) {
            bool givenUp = false;
            const bool drawn = host.DrawFrames(ClosingCheck{ClosingDuringFrame, &host}, &givenUp);
            // When Ticked returns true, freed memory is handed back to the system.
            if (run.Ticked(givenUp ? FrameOutcome::GivenUp : FrameOutcome::Presented, drawn)) {
                ReturnFreedMemory();
            }
            continue;
        }
        // Nothing to draw waits for the host, so that nothing spins while
        // a compositor shows nothing.
        host.WaitUntil(ready ? run.Deadline() : 0);
    }
    TraceStep("close %s", run.CloseReason());
    TraceStep("stop-tick");
    if (run.Started()) {
        // The context is made current before Stop so the scene's GL teardown has a context; a run
        // that never started has no scene to stop.
        host.MakeCurrentForStop();
        run.Stop();
    }
    TraceStep("shutdown-scene");
}

bool WaitForConnection(int fd, int64_t deadline)
{
    pollfd watched[2] = {{fd, POLLIN, 0}, {CloseSignalWakeFd(), POLLIN, 0}};
    timespec timeout{};
    if (deadline != 0) {
        const int64_t now = MonotonicNs();
        // A deadline already past gives a zero timeout, so ppoll only checks; e.g. a deadline of
        // 5.0 s at 5.2 s waits 0.
        const int64_t wait = deadline > now ? deadline - now : 0;
        timeout = {static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    }
    // With no signal pipe (-1) only fd is polled.
    ppoll(watched, CloseSignalWakeFd() >= 0 ? 2 : 1, deadline != 0 ? &timeout : nullptr, nullptr);
    if (watched[1].revents & POLLIN) {
        // Emptied so that the same bytes do not wake every later poll.
        DrainCloseSignalWakeFd();
    }
    return (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}
