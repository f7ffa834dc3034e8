// Lists the monitors as EnumDisplayMonitors reports them, one a line, in the
// order it gives them: "X Y WIDTH HEIGHT", then " primary" on the primary.
// The monitor tests check the arrangement Wine made of its X screens with it
// before they judge the saver on it.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) {
        std::printf("unreadable\n");
        return TRUE;
    }
    const RECT& r = info.rcMonitor;
    std::printf("%ld %ld %ld %ld%s\n", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
    return TRUE;
}

}  // namespace

int main()
{
    return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1;
}
