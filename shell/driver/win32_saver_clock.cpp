#include "shell/driver/saver_clock.h"

#include <windows.h>

int64_t MonotonicNs()
{
    LARGE_INTEGER frequency{};
    LARGE_INTEGER count{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    // Whole seconds and the rest apart, so that the product never overflows.
    const int64_t perSecond = frequency.QuadPart;
    return count.QuadPart / perSecond * 1'000'000'000 + count.QuadPart % perSecond * 1'000'000'000 / perSecond;
}
