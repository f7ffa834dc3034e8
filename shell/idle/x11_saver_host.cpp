/*
 * Looks for another screen saver host already running on the X display. It checks the root window
 * for the MIT-SCREEN-SAVER id property, then the root's direct children for xscreensaver's version
 * property, and names the first host it finds. Walking other clients' windows can raise X errors,
 * so IgnoreError is installed only for that walk, with XSync on both sides.
 */
#include "shell/idle/x11_saver_host.h"

#include <X11/Xatom.h>

namespace {

// Asks for at most one unit of the property and only keeps its type: a missing property comes back
// with type None. Any data returned is freed either way.
bool HasProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return status == Success && type != None;
}

// Other clients' windows may go while we look: their errors are no fault.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

std::string RunningX11SaverHost(Display* display)
{
    const Window root = DefaultRootWindow(display);
    if (HasProperty(display, root, XInternAtom(display, "_MIT_SCREEN_SAVER_ID", False))) {
        return "a screen saver (MIT-SCREEN-SAVER)";
    }
    const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", False);
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    std::string host;
    // The first XSync delivers errors from earlier requests to the previous handler, before
    // IgnoreError takes over.
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0) {
        // The walk stops at the first child that carries the version property.
        for (unsigned i = 0; i < count && host.empty(); ++i) {
            if (HasProperty(display, children[i], version)) {
                host = "xscreensaver";
            }
        }
    }
    // This XSync makes every error from the walk arrive while IgnoreError is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (children != nullptr) {
        XFree(children);
    }
    return host;
}
