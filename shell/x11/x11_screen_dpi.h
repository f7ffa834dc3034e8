#pragma once
// The screen's resolution as the desktop sets it for text.
#include <X11/Xlib.h>

// Xft.dpi from the X server's resource database; 96 when unset or not a number.
int ScreenTextDpi(Display* display);
