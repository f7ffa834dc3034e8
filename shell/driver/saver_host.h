#pragma once
// What the driver asks of a host: a program that puts the saver on a screen
// and owns its event loop (X11, Wayland). Hosts report what happened; the
// driver (shell/driver/saver_run.h and the loop over it) decides when to
// draw and when the saver closes.
#include <cstdint>

#include "render/closing_check.h"

class SaverHost {
public:
    virtual ~SaverHost() = default;

    // Handles what has come since the last look (input, resizes, monitors or
    // outputs that came or went) without waiting; the reason the saver
    // closes, or nullptr.
    virtual const char* TakeEvents() = 0;

    // Whether anything can be drawn on now (a Wayland output whose last
    // frame has not been shown cannot).
    virtual bool CanDraw() const = 0;

    // Makes each drawable that can be drawn on now current, draws the frame
    // there and presents it; true when any was drawn. *givenUp tells whether
    // a frame was given up because the saver is closing.
    virtual bool DrawFrames(ClosingCheck closing, bool* givenUp) = 0;

    // During a frame: whether a reason to close has already come. Only looked
    // at, never taken, so that TakeEvents sees it after the frame.
    virtual bool CloseWaiting() = 0;

    // Waits for an event, a closing signal or the absolute deadline (on
    // MonotonicNs' clock; 0: none), whichever comes first.
    virtual void WaitUntil(int64_t deadline) = 0;

    // Before the scene goes down: a context current to take it down in.
    virtual void MakeCurrentForStop() {}
};
