/*
 * Gets a full-screen window across every monitor: it asks an EWMH window manager to span the
 * monitors and waits for its answer, and failing that withdraws the window from the manager and
 * maps it again as override-redirect at the root's size. Notice advances the stage with each
 * event, Tick acts once the deadline has passed, and MonitorsChanged follows a screen change;
 * AskForSpan, Withdraw and MapOverride each set both stage and deadline. Without a window manager,
 * or once taken, the window is only resized to the root.
 */
#include "shell/x11/x11_window_manager.h"

#include <cstring>
#include <vector>

#include <X11/Xatom.h>

#include "shell/driver/lifecycle_trace.h"
#include "shell/x11/monitor_span.h"
#include "shell/x11/x11_monitors.h"

namespace {

// How long a window manager that says it spans monitors has to do it
// before the window is taken from it, and to give a withdrawn window back.
constexpr int64_t AnswerWaitNs = 1'000'000'000;

// A window manager that follows the EWMH names a window of its own on the
// root, and that window names itself: a stale name left by one that ended
// does not count.
bool WindowManagerRuns(Display* display, Window root)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = [&](Window on, Window* found) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // Exactly one 32-bit window id is accepted; any other type, format or count is treated as
        // absent.
        const bool ok = XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                           &left, &data) == Success &&
                        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr;
        if (ok) {
            *found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        }
        if (data != nullptr) {
            XFree(data);
        }
        return ok;
    };
    Window manager = None;
    Window itself = None;
    // A root naming None counts as no manager, and so does a manager window that names some other
    // window.
    return named(root, &manager) && manager != None && named(manager, &itself) && itself == manager;
}

// Whether the root's _NET_SUPPORTED list holds the atom.
bool WindowManagerSupports(Display* display, Window root, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // At most 4096 atoms are read, so an atom past them is not found.
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &left, &data) == Success &&
        type == XA_ATOM && format == 32 && data != nullptr) {
        // Format-32 property data comes back as one unsigned long per atom, even where long is 64
        // bits.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == wanted;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace

FullscreenCover::FullscreenCover(Display* display, Window window, int screen)
    : display_(display), window_(window), root_(RootWindow(display, screen))
{
    // Checked once at creation: a window manager started later is not seen.
    managerRuns_ = WindowManagerRuns(display_, root_);
    managerSpans_ = managerRuns_ && WindowManagerSupports(display_, root_,
                                                          XInternAtom(display_, "_NET_WM_FULLSCREEN_MONITORS", False));
}

bool FullscreenCover::Managed() const
{
    // The stages in which the window manager still places the window.
    return stage_ == Stage::Waiting || stage_ == Stage::Covered;
}

void FullscreenCover::Notice(const XEvent& event, int64_t nowNs)
{
    switch (event.type) {
    case MapNotify:
        // Only the first map acts; maps in any later stage are ignored.
        if (event.xmap.window == window_ && stage_ == Stage::Unmapped) {
            if (managerRuns_) {
                AskForSpan(nowNs);
            } else {
                stage_ = Stage::NoManager;
            }
        }
        break;
    case ConfigureNotify:
        if (event.xconfigure.window == window_ && stage_ == Stage::Waiting) {
            // The manager's answer arrives as a new geometry; each one is checked against the
            // monitors until one covers them.
            CheckCovered();
        }
        break;
    case UnmapNotify:
    case ReparentNotify:
        // While withdrawing, an unmap or reparent of the window may mean the manager has released
        // it, so the tree is asked for its real parent.
        if (stage_ == Stage::Withdrawing &&
            (event.type == UnmapNotify ? event.xunmap.window : event.xreparent.window) == window_) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            // If the query fails, parent stays None and never matches the root, so a failed query
            // is not taken as a release.
            if (XQueryTree(display_, window_, &root, &parent, &children, &count) != 0 && children != nullptr) {
                XFree(children);
            }
            // Back on the root: the window manager has let it go.
            if (parent == root_) {
                MapOverride();
            }
        }
        break;
    default:
        break;
    }
}

void FullscreenCover::MonitorsChanged(int64_t nowNs)
{
    switch (stage_) {
    case Stage::NoManager:
    case Stage::Taken: {
        // No one else places the window: it takes the screen's new size.
        XWindowAttributes root{};
        if (XGetWindowAttributes(display_, root_, &root) != 0 && root.width > 0 && root.height > 0) {
            XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(root.width),
                              static_cast<unsigned>(root.height));
        }
        break;
    }
    // A managed window is asked to span the new monitors, which restarts the one-second wait.
    case Stage::Waiting:
    case Stage::Covered:
        AskForSpan(nowNs);
        break;
    default:
        break;
    }
}

void FullscreenCover::Tick(int64_t nowNs)
{
    // A deadline of 0 means nothing is being waited for.
    if (deadline_ == 0 || nowNs < deadline_) {
        return;
    }
    deadline_ = 0;
    // Waiting with no covering geometry leads to a withdrawal; withdrawing with no release seen
    // leads to taking the window anyway.
    if (stage_ == Stage::Waiting) {
        Withdraw(nowNs, "not spanned");
    } else if (stage_ == Stage::Withdrawing) {
        MapOverride();
    }
}

void FullscreenCover::AskForSpan(int64_t nowNs)
{
    const std::vector<ScreenRect> screens = XineramaScreens(display_);
    const std::optional<EdgeMonitors> edges = MonitorsAtEdges(screens);
    // With no edges found, the window is also treated as covered and no request is sent.
    if (!edges || screens.size() < 2) {
        // One monitor: full screen is all of it.
        stage_ = Stage::Covered;
        deadline_ = 0;
        return;
    }
    if (!managerSpans_) {
        Withdraw(nowNs, "unsupported");
        return;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window_;
    message.xclient.message_type = XInternAtom(display_, "_NET_WM_FULLSCREEN_MONITORS", False);
    message.xclient.format = 32;
    // EWMH order: the monitors for the top, bottom, left and right edges.
    message.xclient.data.l[0] = edges->Top;
    message.xclient.data.l[1] = edges->Bottom;
    message.xclient.data.l[2] = edges->Left;
    message.xclient.data.l[3] = edges->Right;
    message.xclient.data.l[4] = 1;  // from an application
    // EWMH client messages go to the root with these masks so that the window manager receives
    // them.
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display_);
    TraceStep("fullscreen-monitors %ld %ld %ld %ld", edges->Top, edges->Bottom, edges->Left, edges->Right);
    stage_ = Stage::Waiting;
    deadline_ = nowNs + AnswerWaitNs;
    // The window may already cover the span, which ends the wait at once.
    CheckCovered();
}

void FullscreenCover::CheckCovered()
{
    XWindowAttributes attributes{};
    // A window that cannot be queried leaves the stage as it was.
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) {
        return;
    }
    const std::vector<ScreenRect> screens = XineramaScreens(display_);
    const ScreenRect window = WindowOnRoot(display_, window_, attributes.width, attributes.height);
    // Covered when the window's rectangle on the root covers MonitorSpan of Xinerama's screens.
    if (CoversSpan(window, MonitorSpan(screens))) {
        stage_ = Stage::Covered;
        deadline_ = 0;
        TraceStep("fullscreen spanned %dx%d%+d%+d", window.Width, window.Height, window.X, window.Y);
    }
}

void FullscreenCover::Withdraw(int64_t nowNs, const char* why)
{
    TraceStep("fullscreen take-over %s", why);
    XUnmapWindow(display_, window_);
    // The withdrawal the window manager is told of, as ICCCM asks.
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.event = root_;
    unmap.xunmap.window = window_;
    unmap.xunmap.from_configure = False;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &unmap);
    XFlush(display_);
    // From here only a release seen by Notice or the deadline in Tick leads to MapOverride.
    stage_ = Stage::Withdrawing;
    deadline_ = nowNs + AnswerWaitNs;
}

void FullscreenCover::MapOverride()
{
    // Taken is set before mapping, so Notice ignores the MapNotify this map produces.
    stage_ = Stage::Taken;
    deadline_ = 0;
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from taking over the configure and map that
    // follow.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
    XWindowAttributes root{};
    // The root's current size is used; if it cannot be read or is zero, the window keeps its
    // geometry.
    if (XGetWindowAttributes(display_, root_, &root) != 0 && root.width > 0 && root.height > 0) {
        XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(root.width),
                          static_cast<unsigned>(root.height));
    }
    XMapRaised(display_, window_);
    XFlush(display_);
    TraceStep("fullscreen taken");
}
