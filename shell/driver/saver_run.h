#pragma once
// The saver's run, the same on every host: the scene started in the current
// context, the frame tick on absolute deadlines, the first reason to close,
// and the scene's stop, each written into the lifecycle trace. A host with
// an event loop of its own (the Windows module's message pump) calls these
// from it; the Linux hosts run under RunSaverLoop (shell/posix/).
#include <cstdint>

#include "gl/frame_surface.h"
#include "render/change_clock.h"
#include "render/closing_check.h"
#include "render/saver.h"
#include "shell/driver/startup_preparation.h"

class SaverRun {
public:
    // Ticks periodNs apart (--delay, 50 ms unless given). The scene takes
    // what preparation (the program's, outliving this run) made ahead.
    SaverRun(Saver& saver, int64_t periodNs, StartupPreparation* preparation)
        : saver_(saver), periodNs_(periodNs), preparation_(preparation)
    {
    }
    SaverRun(const SaverRun&) = delete;
    SaverRun& operator=(const SaverRun&) = delete;

    Saver& Scene() { return saver_; }

    // Starts the scene in the current context for a drawable of width x
    // height (StartScene). The first tick is due at once, or one period
    // later with the start of old.
    void Start(FrameSurface* surface, int width, int height);
    bool Started() const { return started_; }

    // The next tick's deadline on MonotonicNs' clock (0 before the start).
    int64_t Deadline() const { return deadline_; }
    // The scene's change clock for a run on a screen: the tick's time from
    // its deadline (TickTime, render/change_clock.h), read as a frame
    // begins. Valid as long as the run.
    ChangeClock TickClock() const;
    bool Due(int64_t now) const { return started_ && now >= deadline_; }

    // After a tick's frames: the tick traced ("tick N", "given-up" when the
    // frame was, "unseen" when nobody could see it and it was not drawn), then, when betweenFrames, the work for the frames to come
    // (BetweenFrames), and the next deadline. A frame that overran delays
    // the next tick, and the ticks it missed collapse into that one, as a
    // window timer's do. True when memory freed since is worth giving back:
    // the first tick's, or after work between frames that made something.
    bool Ticked(FrameOutcome outcome, bool betweenFrames = true);
    long Ticks() const { return ticks_; }

    // The first reason given wins.
    void Close(const char* reason);
    const char* CloseReason() const { return closeReason_; }

    // Takes the scene down (StopScene), with its context current; nothing
    // when it never started.
    void Stop();

private:
    Saver& saver_;
    int64_t periodNs_;
    StartupPreparation* preparation_;
    bool started_ = false;
    int64_t deadline_ = 0;
    long ticks_ = 0;
    const char* closeReason_ = nullptr;
};
