// A window manager for the end-to-end tests that gives a full-screen window
// one monitor (Xinerama's first screen) and nothing more, however it asks:
//   x11_one_monitor_manager [--claims-spanning]
// With --claims-spanning it lists _NET_WM_FULLSCREEN_MONITORS as supported
// and then ignores the request, as a careless window manager might. It
// prints "ready" once it manages the screen. It never reparents.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Set by OnError when the server answers BadAccess, which is how main learns that another client
// already selects SubstructureRedirect on the root.
bool Refused = false;

// Returning 0 keeps any X error from ending the process, so errors other than BadAccess, such as a
// window gone before its property is read, are passed over.
int OnError(Display*, XErrorEvent* event)
{
    if (event->error_code == BadAccess) {
        Refused = true;
    }
    return 0;
}

bool AsksFullScreen(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Reads up to 32 atoms of the state the client set before mapping; with format 32 Xlib hands
    // the items back as longs, hence the unsigned long reading.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM,
                           &type, &format, &count, &left, &data) == Success && data != nullptr) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            found = found || atoms[i] == fullscreen;
        }
    }
    // The data is freed whenever Xlib returned some, even when the type did not match and the
    // search was skipped.
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// The first monitor; the whole screen without Xinerama.
void FirstMonitor(Display* display, int* x, int* y, unsigned* width, unsigned* height)
{
    *x = 0;
    *y = 0;
    *width = static_cast<unsigned>(DisplayWidth(display, DefaultScreen(display)));
    *height = static_cast<unsigned>(DisplayHeight(display, DefaultScreen(display)));
    // Without the Xinerama extension no screens come back, and the whole-screen values set above
    // stand.
    int count = 0;
    if (XineramaScreenInfo* screens = XineramaQueryScreens(display, &count)) {
        if (count > 0) {
            *x = screens[0].x_org;
            *y = screens[0].y_org;
            *width = static_cast<unsigned>(screens[0].width);
            *height = static_cast<unsigned>(screens[0].height);
        }
        XFree(screens);
    }
}

// The window's requested position and size are never consulted: it always gets the first monitor's
// rectangle.
void PutOnFirstMonitor(Display* display, Window window)
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    FirstMonitor(display, &x, &y, &width, &height);
    XMoveResizeWindow(display, window, x, y, width, height);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly zero or one argument is accepted, and the one must be --claims-spanning; anything
    // else exits with status 2.
    const bool claimsSpanning = argc == 2 && std::strcmp(argv[1], "--claims-spanning") == 0;
    if (argc > 2 || (argc == 2 && !claimsSpanning)) {
        std::fprintf(stderr, "usage: x11_one_monitor_manager [--claims-spanning]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_one_monitor_manager: no display\n");
        return 1;
    }
    XSetErrorHandler(OnError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // The round trip makes a BadAccess from the XSelectInput above reach OnError before Refused is
    // tested.
    XSync(display, False);
    if (Refused) {
        std::fprintf(stderr, "x11_one_monitor_manager: another window manager runs\n");
        return 1;
    }
    // An off-screen 1x1 window named from both the root and itself, as EWMH asks, so clients see a
    // compliant manager running.
    Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(display, check, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    std::vector<Atom> supported = {XInternAtom(display, "_NET_SUPPORTED", False), checkAtom,
                                   XInternAtom(display, "_NET_WM_STATE", False),
                                   XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)};
    // Only the claim is added: a _NET_WM_FULLSCREEN_MONITORS message falls to the default case and
    // is dropped.
    if (claimsSpanning) {
        supported.push_back(XInternAtom(display, "_NET_WM_FULLSCREEN_MONITORS", False));
    }
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported.data()), static_cast<int>(supported.size()));
    // The properties reach the server before "ready" is printed, so a test acting on that line
    // finds them.
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    // Windows that asked for full screen when mapped; a window asking only after it is mapped is
    // never added or placed.
    std::set<Window> fullScreen;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapRequest: {
            const Window window = event.xmaprequest.window;
            if (AsksFullScreen(display, window)) {
                fullScreen.insert(window);
                PutOnFirstMonitor(display, window);
            }
            XMapWindow(display, window);
            break;
        }
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            // The break skips XConfigureWindow, so a full-screen window's requested geometry is
            // never applied; e.g. a request for 3840x1080 at 0,0 leaves it at the first monitor's
            // size.
            if (fullScreen.count(request.window) != 0) {
                PutOnFirstMonitor(display, request.window);
                break;
            }
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            // Only the fields named in the client's value_mask are applied; the others in changes
            // are ignored.
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            break;
        }
        // Dropped on unmap too, so a window mapped again is judged afresh by the state it sets
        // then.
        case UnmapNotify:
            fullScreen.erase(event.xunmap.window);
            break;
        case DestroyNotify:
            fullScreen.erase(event.xdestroywindow.window);
            break;
        default:
            break;
        }
        XFlush(display);
    }
}
