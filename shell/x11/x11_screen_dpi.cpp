/*
 * Reads Xft.dpi from the resource string the server holds, falling back to FpsBaseDpi when the
 * string, its database or the entry is missing; ParseDpi turns the entry's text into a number.
 */
#include "shell/x11/x11_screen_dpi.h"

#include <X11/Xresource.h>

#include "render/fps_overlay.h"

int ScreenTextDpi(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return FpsBaseDpi;
    }
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) {
        return FpsBaseDpi;
    }
    char* type = nullptr;
    XrmValue value{};
    int dpi = FpsBaseDpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        dpi = ParseDpi(value.addr);
    }
    // The value read points into the database, so it is parsed before the database is freed.
    XrmDestroyDatabase(database);
    return dpi;
}
