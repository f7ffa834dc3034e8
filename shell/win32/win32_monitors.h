#pragma once
// The monitors of the Windows desktop and where a window lies on them.
#include <vector>

#include <windows.h>

#include "render/monitor_layout.h"

// Every monitor (EnumDisplayMonitors) in virtual-screen pixels, the primary first.
std::vector<ScreenRect> DisplayMonitors();

// The window's client area in virtual-screen pixels.
ScreenRect ClientOnScreen(HWND window);
