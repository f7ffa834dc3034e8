#pragma once
// The frame-rate overlay of --fps, as xscreensaver's hacks show it: frames
// per second and the time a frame takes, in small text in the lower left
// corner, worked out about once a second and drawn over the finished frame.
#include <cstdint>

struct FpsCounter {
    int64_t periodStartNs = -1;  // start of the current counting period
    int64_t frameStartNs = 0;    // when the frame being drawn began
    int frames = 0;              // frames presented in the period
    int64_t drawingNs = 0;       // their drawing time, added up
    char lines[2][24] = {"FPS: -", "Frame: - ms"};
};

inline constexpr int64_t FpsPeriodNs = 1'000'000'000;

// Marks the start of a frame's drawing.
void FpsFrameStarts(FpsCounter* counter, int64_t nowNs);
// Counts a finished frame; once a period has passed, the lines are set anew
// from it and the next period begins.
void FpsFrameEnds(FpsCounter* counter, int64_t nowNs);

// The screen's resolution the overlay is drawn for unless told another.
inline constexpr int FpsBaseDpi = 96;

// A screen resolution as the X resource Xft.dpi gives it ("96", "192.5"):
// the whole dots per inch, or FpsBaseDpi for text that is not a number
// between 24 and 2400.
int ParseDpi(const char* text);

// The box the overlay covers, in window pixels from the lower left corner,
// for a viewport of the given size on a screen of dpi dots per inch (the
// box grows with it: twice the size at 192 as at 96), but never over a
// quarter of the viewport's area nor wider or higher than it, unless even
// the smallest box, one window pixel per font pixel, is.
struct FpsBox {
    int width;
    int height;
};
FpsBox FpsOverlayBox(int viewportWidth, int viewportHeight, int dpi);

// Draws the lines in the lower left corner of the current viewport. Every
// piece of GL state it changes is put back, so the next frame is drawn
// exactly as it would be without the overlay.
void DrawFpsOverlay(const FpsCounter& counter, int dpi);
