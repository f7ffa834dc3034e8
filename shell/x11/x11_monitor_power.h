#pragma once
// Whether the X server has powered its monitors down (DPMS standby, suspend
// or off): then nobody sees the saver, and its frames need not be drawn.
#include <cstdint>

#include <X11/Xlib.h>

class X11MonitorPower {
public:
    // Looks for the DPMS extension on display; a server without it always
    // has its monitors on.
    explicit X11MonitorPower(Display* display);

    // Whether the monitors are powered down, asked of the server at most
    // once a second (nowNs on a monotonic clock) and remembered between.
    bool Off(int64_t nowNs);

private:
    Display* display_;
    bool available_ = false;
    bool off_ = false;
    int64_t askedNs_ = 0;
    bool asked_ = false;
};
