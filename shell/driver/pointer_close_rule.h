#pragma once
// The one rule by which a pointer move closes a saver of our own: more than
// a few pixels (across plus down) from where the pointer was first seen, so
// that a nudged desk or a jittering mouse does not end it. Every program
// (X11, Wayland, Windows) asks this.

// A move of more than this many pixels, across plus down, closes.
inline constexpr long long CloseDistance = 4;

inline bool IsClosingPointerMove(int recordedX, int recordedY, int x, int y)
{
    // In 64 bits, so that coordinates far apart cannot overflow.
    const long long dx = static_cast<long long>(x) - recordedX;
    const long long dy = static_cast<long long>(y) - recordedY;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > CloseDistance;
}
