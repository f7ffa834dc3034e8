/*
 * Reads steady_clock, which never goes back, as nanoseconds since its epoch.
 */
#include "render/change_clock.h"

ChangeClock MonotonicChangeClock()
{
    return [] { return std::chrono::steady_clock::now().time_since_epoch(); };
}
