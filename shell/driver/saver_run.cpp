/*
 * Runs the scene's life on a host: Start starts the scene and sets the first deadline, Ticked
 * traces each tick and advances the deadline, and Stop takes the scene down once.
 */
#include "shell/driver/saver_run.h"

#include <chrono>

#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/saver_clock.h"
#include "shell/driver/scene_life.h"

void SaverRun::Start(FrameSurface* surface, int width, int height)
{
    StartScene(saver_, preparation_, surface, width, height);
    started_ = true;
    deadline_ = MonotonicNs() + (AllPicturesAtStartRequested() ? periodNs_ : 0);
}

bool SaverRun::Ticked(FrameOutcome outcome, bool betweenFrames)
{
    TraceStep("tick %ld%s", ++ticks_,
              outcome == FrameOutcome::GivenUp ? " given-up" : (outcome == FrameOutcome::Unseen ? " unseen" : ""));
    // BetweenFrames is called first, so even the first tick does its step of work before reporting
    // a release.
    const bool release = betweenFrames && (BetweenFrames(saver_) || ticks_ == 1);
    deadline_ += periodNs_;
    const int64_t after = MonotonicNs();
    if (deadline_ <= after) {
        // Skips whole missed periods: with period 50, deadline 150 and after 270, this gives
        // 150+100=250, which is still due at once; a zero period just sets the deadline to now.
        deadline_ = periodNs_ > 0 ? deadline_ + (after - deadline_) / periodNs_ * periodNs_ : after;
    }
    return release;
}

ChangeClock SaverRun::TickClock() const
{
    return [this] {
        return TickTime(std::chrono::nanoseconds(deadline_), std::chrono::nanoseconds(MonotonicNs()),
                        std::chrono::nanoseconds(periodNs_));
    };
}

void SaverRun::Close(const char* reason)
{
    if (closeReason_ == nullptr) {
        closeReason_ = reason;
    }
}

void SaverRun::Stop()
{
    if (started_) {
        StopScene(saver_, preparation_);
        started_ = false;
    }
}
