#pragma once
// A full-screen window of our own over every monitor under a window manager.
// Told "full screen", a window manager gives the window one monitor; asked
// to (_NET_WM_FULLSCREEN_MONITORS), it spans the monitors at the edges of
// the screen. Where it does not say it can, or does not within a short
// while, the window is taken from it: withdrawn, then mapped again
// override-redirect over the whole screen, as a window manager cannot
// place such a window.
#include <cstdint>

#include <X11/Xlib.h>

class FullscreenCover {
public:
    // For our full-screen window on screen, before it is first mapped.
    FullscreenCover(Display* display, Window window, int screen);

    // Whether the window was given to a window manager and has not been
    // taken from it: it then places the window on a change of monitors.
    bool Managed() const;

    // Every event the program reads: follows the window's mapping, place,
    // and, after a change of monitors, asks for the new span.
    void Notice(const XEvent& event, int64_t nowNs);

    // The monitors or the screen changed.
    void MonitorsChanged(int64_t nowNs);

    // When Tick must be called next (monotonic ns), or 0 for never.
    int64_t Deadline() const { return deadline_; }
    // Gives up waiting past the deadline.
    void Tick(int64_t nowNs);

private:
    enum class Stage {
        Unmapped,      // not mapped yet
        NoManager,     // no window manager ran at start: the window is the screen's size
        Waiting,       // span asked for, not seen yet
        Covered,       // the window holds every monitor
        Withdrawing,   // being taken from the window manager
        Taken,         // override-redirect over the screen
    };
    void AskForSpan(int64_t nowNs);
    void CheckCovered();
    void Withdraw(int64_t nowNs, const char* why);
    void MapOverride();

    Display* display_;
    Window window_;
    Window root_;
    bool managerRuns_;
    bool managerSpans_;   // it lists _NET_WM_FULLSCREEN_MONITORS as supported
    Stage stage_ = Stage::Unmapped;
    int64_t deadline_ = 0;
};
