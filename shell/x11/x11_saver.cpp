// The X11 host: the window the saver draws in (its own, or another program's
// as xscreensaver hands it), its lifecycle and its frame tick, and closing
// on input.
#include "shell/x11/x11_saver.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gl/gl_api.h"
#include "gl/linux_surface.h"
#include "render/closing_check.h"
#include "render/depth_buffer.h"
#include "render/saver.h"
#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/linux_fps_surface.h"
#include "shell/driver/pointer_close_rule.h"
#include "shell/driver/saver_clock.h"
#include "shell/driver/saver_host.h"
#include "shell/driver/saver_run.h"
#include "shell/driver/scene_life.h"
#include "shell/options/run_settings.h"
#include "shell/posix/posix_close_watchdog.h"
#include "shell/posix/posix_resource_shortage.h"
#include "shell/posix/posix_saver_loop.h"
#include "shell/x11/glx_context.h"
#include "shell/x11/x11_monitor_power.h"
#include "shell/x11/x11_monitors.h"
#include "shell/x11/x11_screen_changes.h"
#include "shell/x11/x11_screen_dpi.h"
#include "shell/x11/x11_window_manager.h"
#include "util/printable_line.h"

namespace {

// X errors must not end the process (Xlib's default handler exits). An error
// on the window we draw into makes the loop check whether it still exists.
Window TargetWindow = 0;
bool CheckTarget = false;

int OnXError(Display*, XErrorEvent* event)
{
    if (TargetWindow != 0 && event->resourceid == TargetWindow) {
        CheckTarget = true;
    }
    return 0;
}

// The connection lost (the server gone, or our client killed by xkill): Xlib
// can do nothing more with it and would print its own words and exit. We say
// so in one line, close the trace as a lost Wayland connection does, and end
// with status 1. The scene and the context are left to the system: the GL
// driver would only fail on the dead connection. _exit, not exit: nothing
// of the run's is destroyed, so nothing of it may be checked for leaks.
int OnXConnectionLost(Display* display)
{
    if (!ClaimProcessEnd()) {
        AwaitProcessEnd();
    }
    std::fprintf(stderr, "orinthal: lost the connection to the X display \"%s\"\n",
                 PrintableLine(DisplayString(display)).c_str());
    TraceStep("close display lost");
    TraceStep("stop-tick");
    TraceStep("exit 1");
    _exit(1);
}

bool WindowExists(Display* display, Window window, XWindowAttributes* attributes)
{
    XWindowAttributes scratch;
    XSync(display, False);
    const bool exists = XGetWindowAttributes(display, window, attributes ? attributes : &scratch) != 0;
    XSync(display, False);
    return exists;
}

Cursor BlankCursor(Display* display, Window window)
{
    static const char empty[1] = {0};
    const Pixmap pixmap = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    return cursor;
}

struct SaverWindow final : SaverHost {
    Display* display = nullptr;
    Window window = 0;
    bool own = false;          // created here, rather than another program's
    bool closesOnInput = false;
    bool fullscreen = false;
    int width = 0;             // client size: at creation, then as the window changes
    int height = 0;
    int pointerX = 0;          // pointer position recorded at creation
    int pointerY = 0;
    int screen = 0;
    int largestWidth = 0;      // own window: the most it may grow to (0: not known yet)
    int largestHeight = 0;
    Atom deleteWindow = None;
    Cursor blank = None;
    const char* closeReason = nullptr;
    Saver* scene = nullptr;    // what is drawn in it, once started
    std::optional<ScreenChanges> screenChanges;  // own window: the screen and its monitors watched
    bool screenChanged = false;                  // since the last look
    int screenWidth = 0;                         // the screen's size as last seen
    int screenHeight = 0;
    std::optional<FullscreenCover> cover;        // --fullscreen: every monitor covered
    SaverFrames* frames = nullptr;               // how its frames are drawn, once started
    GlxWindowContext* glx = nullptr;             // its GL context, once made
    bool covered = false;                        // hidden whole by other windows
    std::optional<X11MonitorPower> power;        // whether the monitors are powered down

    const char* TakeEvents() override;
    bool CanDraw() const override { return true; }
    bool DrawFrames(ClosingCheck closing, bool* givenUp) override;
    bool Unseen() override { return covered || (power && power->Off(MonotonicNs())); }
    bool CloseWaiting() override;
    void WaitUntil(int64_t deadline) override;
};

Window CreateOwnWindow(SaverWindow* saver, XVisualInfo* visual, int width, int height)
{
    Display* display = saver->display;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.background_pixel = BlackPixel(display, visual->screen);
    attributes.border_pixel = 0;
    attributes.event_mask =
        KeyPressMask | ButtonPressMask | PointerMotionMask | StructureNotifyMask | VisibilityChangeMask | ExposureMask;
    const Window window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask,
                                        &attributes);
    XStoreName(display, window, "Orinthal");
    XClassHint classHint{const_cast<char*>("orinthal"), const_cast<char*>("Orinthal")};
    XSetClassHint(display, window, &classHint);
    saver->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &saver->deleteWindow, 1);
    if (saver->fullscreen) {
        Atom state = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&state), 1);
        saver->blank = BlankCursor(display, window);
        XDefineCursor(display, window, saver->blank);
    }
    return window;
}

// A window of our own gets a scene on each monitor it covers (one over
// several monitors would be cut by the bezels and stretched); another
// program's window, given to us by a daemon that runs one of us per
// monitor, gets one scene, as does a window on one monitor.
void LayOutMonitors(SaverWindow* saver)
{
    if (!saver->own || saver->scene == nullptr) {
        return;
    }
    const std::vector<ScreenRect> monitors = ScreenMonitors(saver->display, saver->screen);
    const std::vector<MonitorArea> areas =
        MonitorAreasInWindow(monitors, WindowOnRoot(saver->display, saver->window, saver->width, saver->height));
    const int before = saver->scene->SceneCount();
    saver->scene->SetMonitorAreas(saver->width, saver->height, areas);
    if (saver->scene->SceneCount() != before) {
        TraceStep("monitors %d", saver->scene->SceneCount());
    }
}

// Why an event ends the saver, or nullptr when it does not. The tick loop
// and the look at the queue during a frame both ask this.
const char* CloseReason(const SaverWindow* saver, const XEvent& event)
{
    switch (event.type) {
    case KeyPress:
        return saver->closesOnInput ? "key" : nullptr;
    case ButtonPress:
        return saver->closesOnInput ? "button" : nullptr;
    case MotionNotify:
        if (saver->closesOnInput) {
            if (IsClosingPointerMove(saver->pointerX, saver->pointerY, event.xmotion.x_root, event.xmotion.y_root)) {
                return "motion";
            }
        }
        return nullptr;
    case ClientMessage:
        if (saver->own && static_cast<Atom>(event.xclient.data.l[0]) == saver->deleteWindow) {
            return "window-manager";
        }
        return nullptr;
    case DestroyNotify:
        return event.xdestroywindow.window == saver->window ? "destroyed" : nullptr;
    default:
        return nullptr;
    }
}

// Our own window stays within what one frame can afford: the X screen and
// the largest viewport the GL takes. A larger size set by another program is
// set back; the GL's buffers follow the window, so a window of 16000 x 16000
// would cost gigabytes and seconds a frame.
bool HoldOwnWindowSize(SaverWindow* saver, int width, int height)
{
    if (!saver->own || saver->largestWidth <= 0 || saver->largestHeight <= 0 ||
        (width <= saver->largestWidth && height <= saver->largestHeight)) {
        return false;
    }
    const int heldWidth = width < saver->largestWidth ? width : saver->largestWidth;
    const int heldHeight = height < saver->largestHeight ? height : saver->largestHeight;
    XResizeWindow(saver->display, saver->window, static_cast<unsigned>(heldWidth), static_cast<unsigned>(heldHeight));
    TraceStep("hold %dx%d to %dx%d", width, height, heldWidth, heldHeight);
    return true;
}

void FindLargestOwnWindowSize(SaverWindow* saver)
{
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    XWindowAttributes root{};
    int screenWidth = DisplayWidth(saver->display, DefaultScreen(saver->display));
    int screenHeight = DisplayHeight(saver->display, DefaultScreen(saver->display));
    if (XGetWindowAttributes(saver->display, RootWindow(saver->display, DefaultScreen(saver->display)), &root) != 0) {
        screenWidth = root.width;
        screenHeight = root.height;
    }
    // No context, or a driver that says nothing: the screen alone.
    saver->largestWidth = viewport[0] > 0 && viewport[0] < screenWidth ? viewport[0] : screenWidth;
    saver->largestHeight = viewport[1] > 0 && viewport[1] < screenHeight ? viewport[1] : screenHeight;
}

// The screen's size or monitors changed: our window follows where no
// window manager places it, and its monitors are laid out anew.
void FollowScreenChange(SaverWindow* saver)
{
    saver->screenChanged = false;
    FindLargestOwnWindowSize(saver);
    const int width = DisplayWidth(saver->display, saver->screen);
    const int height = DisplayHeight(saver->display, saver->screen);
    if (width != saver->screenWidth || height != saver->screenHeight) {
        saver->screenWidth = width;
        saver->screenHeight = height;
        TraceStep("screen %dx%d", width, height);
    }
    if (saver->cover) {
        saver->cover->MonitorsChanged(MonotonicNs());
    }
    LayOutMonitors(saver);
}

void HandleEvent(SaverWindow* saver, const XEvent& event)
{
    if (const char* reason = CloseReason(saver, event)) {
        saver->closeReason = reason;
        return;
    }
    if (saver->cover) {
        saver->cover->Notice(event, MonotonicNs());
    }
    if (saver->screenChanges) {
        XEvent copy = event;
        if (saver->screenChanges->Changed(copy)) {
            saver->screenChanged = true;
        }
    }
    switch (event.type) {
    case MapNotify:
        if (event.xmap.window == saver->window && saver->own) {
            XSetInputFocus(saver->display, saver->window, RevertToParent, CurrentTime);
            if (saver->fullscreen) {
                // As a screen saver does: every key and button comes here.
                XGrabKeyboard(saver->display, saver->window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
                XGrabPointer(saver->display, saver->window, True, ButtonPressMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, saver->blank, CurrentTime);
            }
        }
        break;
    case VisibilityNotify:
        // Covered whole, nothing drawn is seen (a compositor never says so).
        if (event.xvisibility.window == saver->window) {
            saver->covered = event.xvisibility.state == VisibilityFullyObscured;
        }
        break;
    case Expose:
        // What the window showed was lost: the next frame is presented whole.
        if (event.xexpose.window == saver->window) {
            GlxWindowExposed(saver->glx);
        }
        break;
    case ConfigureNotify:
        // The picture follows the window's size (xscreensaver's preview
        // pane, a monitor change, a window manager).
        if (event.xconfigure.window == saver->window &&
            (event.xconfigure.width != saver->width || event.xconfigure.height != saver->height) &&
            !HoldOwnWindowSize(saver, event.xconfigure.width, event.xconfigure.height)) {
            saver->width = event.xconfigure.width;
            saver->height = event.xconfigure.height;
            if (saver->scene != nullptr) {
                saver->scene->SetDrawableSize(saver->width, saver->height);
            }
            TraceStep("resize %dx%d", saver->width, saver->height);
            LayOutMonitors(saver);
        } else if (event.xconfigure.window == saver->window) {
            // Moved onto other monitors.
            LayOutMonitors(saver);
        }
        break;
    default:
        break;
    }
}

// A look at the queue during a frame: the window it is for, and the first
// reason to close found there.
struct CloseSearch {
    const SaverWindow* window;
    const char* reason;
};

Bool SpotCloseEvent(Display*, XEvent* event, XPointer arg)
{
    auto* search = reinterpret_cast<CloseSearch*>(arg);
    if (search->reason == nullptr) {
        search->reason = CloseReason(search->window, *event);
    }
    return False;  // every event stays queued for the loop
}

// Asked during a frame: an event already sent that will close the saver
// once the loop reads it. Events are only looked at here, never taken, so a
// finished frame and the loop see what they would have seen without it.
bool SaverWindow::CloseWaiting()
{
    if (XEventsQueued(display, QueuedAfterReading) == 0) {
        return false;
    }
    CloseSearch search{this, nullptr};
    XEvent unused;
    XCheckIfEvent(display, &unused, SpotCloseEvent, reinterpret_cast<XPointer>(&search));
    return search.reason != nullptr;
}

// What came on the connection: each event handled until one closes the
// saver; a change of monitors (it comes as several events) followed once;
// the full-screen cover's own step; a target window that may have gone.
const char* SaverWindow::TakeEvents()
{
    while (closeReason == nullptr && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        HandleEvent(this, event);
    }
    if (closeReason == nullptr && screenChanged) {
        FollowScreenChange(this);
    }
    if (cover) {
        cover->Tick(MonotonicNs());
    }
    if (closeReason == nullptr && CheckTarget) {
        CheckTarget = false;
        if (!WindowExists(display, window, nullptr)) {
            closeReason = "destroyed";
        }
    }
    return closeReason;
}

bool SaverWindow::DrawFrames(ClosingCheck closing, bool* givenUp)
{
    *givenUp = DrawSaverFrame(frames, *scene, closing) == FrameOutcome::GivenUp;
    return true;
}

// The full-screen cover may want a step before the tick.
void SaverWindow::WaitUntil(int64_t deadline)
{
    XFlush(display);
    const int64_t coverDeadline = cover ? cover->Deadline() : 0;
    const int64_t wake = coverDeadline != 0 && (deadline == 0 || coverDeadline < deadline) ? coverDeadline : deadline;
    WaitForConnection(ConnectionNumber(display), wake);
}

// Opens the window to draw into: one of our own (--window, --fullscreen),
// created here, or another program's (--window-id, $XSCREENSAVER_WINDOW,
// the root window), taken as it is. Fills in saver's window and *visual;
// returns 0, or the exit status after saying why it cannot.
int OpenTargetWindow(const SaverOptions& options, const SaverSettings& settings, SaverWindow* saver,
                     XVisualInfo** visual)
{
    Display* display = saver->display;
    const int screen = DefaultScreen(display);
    if (options.mode == SaverMode::OwnWindow || options.mode == SaverMode::Fullscreen) {
        saver->own = true;
        saver->closesOnInput = true;
        saver->fullscreen = options.mode == SaverMode::Fullscreen;
        *visual = ChooseSaverVisual(display, screen, DepthBufferBits(settings));
        if (*visual == nullptr) {
            if (const std::string shortage = ResourceShortage(); !shortage.empty()) {
                std::fprintf(stderr, "orinthal: cannot choose an OpenGL visual: %s\n", shortage.c_str());
            } else {
                std::fprintf(stderr, "orinthal: the X server offers no double-buffered RGBA OpenGL visual\n");
            }
            return 1;
        }
        int width = options.width;
        int height = options.height;
        if (saver->fullscreen) {
            width = DisplayWidth(display, (*visual)->screen);
            height = DisplayHeight(display, (*visual)->screen);
        }
        saver->window = CreateOwnWindow(saver, *visual, width, height);
        saver->screen = (*visual)->screen;
        saver->screenChanges.emplace(display, saver->screen);
        saver->screenWidth = DisplayWidth(display, saver->screen);
        saver->screenHeight = DisplayHeight(display, saver->screen);
        if (saver->fullscreen) {
            saver->cover.emplace(display, saver->window, saver->screen);
        }
        return 0;
    }
    // Another program's window: draw into it as it is, with its own
    // visual, and select no input on it (its owner decides when we end).
    Window target = RootWindow(display, screen);
    const char* source = "the root window";
    if (options.mode == SaverMode::WindowId) {
        target = options.windowId;
        source = "--window-id";
    } else if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named != nullptr && named[0] != '\0') {
        unsigned long id = 0;
        if (!ParseWindowId(named, &id)) {
            std::fprintf(stderr, "orinthal: XSCREENSAVER_WINDOW=\"%s\" is not a window id\n",
                         PrintableLine(named).c_str());
            return 2;
        }
        target = id;
        source = "XSCREENSAVER_WINDOW";
    }
    if (!WindowExists(display, target, nullptr)) {
        std::fprintf(stderr, "orinthal: %s: there is no window 0x%lx\n", source, target);
        return 2;
    }
    saver->window = target;
    saver->screen = screen;
    TargetWindow = target;
    // Not input: only so that we notice when the window changes size, goes
    // away, is covered or must be shown again. Other clients' selections on
    // it are not affected.
    XSelectInput(display, target, StructureNotifyMask | VisibilityChangeMask | ExposureMask);
    *visual = WindowVisual(display, target);
    return 0;
}

}  // namespace

int RunX11Saver(const SaverOptions& options, StartupPreparation& preparation)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        const std::string shortage = ResourceShortage();
        std::fprintf(stderr, "orinthal: cannot open the X display \"%s\"%s; to draw without one, use --snapshot FILE.png\n",
                     PrintableLine(name ? name : "").c_str(), shortage.empty() ? "" : (": " + shortage).c_str());
        return 1;
    }
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);

    // Read before the window is made: whether its visual has a depth buffer
    // depends on them.
    const SaverSettings settings = LoadRunSettings(options);

    SaverWindow saver;
    saver.display = display;
    XVisualInfo* visual = nullptr;
    if (const int status = OpenTargetWindow(options, settings, &saver, &visual); status != 0) {
        XCloseDisplay(display);
        return status;
    }

    // Creation: the client size once, the settings, the context, the scene,
    // then the tick.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, saver.window, &attributes);
    saver.width = attributes.width;
    saver.height = attributes.height;
    TraceStep("backend x11");
    TraceStep("create %dx%d", saver.width, saver.height);
    {
        Window root, child;
        int windowX, windowY;
        unsigned int buttons;
        XQueryPointer(display, RootWindow(display, DefaultScreen(display)), &root, &child, &saver.pointerX,
                      &saver.pointerY, &windowX, &windowY, &buttons);
    }
    TraceStep("load-settings");
    Saver scene(settings, options.seed.value_or(0), ChosenPictureLoading());
    saver.scene = &scene;
    SaverRun run(scene, static_cast<int64_t>(options.delayUs) * 1000, &preparation);
    scene.UseChangeClock(run.TickClock());
    std::string warning;
    GlxWindowContext* context = CreateGLContext(display, saver.window, visual, &warning);
    if (!warning.empty()) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(warning).c_str());
    }
    TraceStep("create-gl-context");
    FrameSurface* surface = GlxSurface(context);
    saver.glx = context;
    saver.power.emplace(display);
    run.Start(surface, saver.width, saver.height);
    LayOutMonitors(&saver);
    TraceStep("start-tick");
    if (saver.own) {
        XMapRaised(display, saver.window);
    }

    if (saver.own) {
        FindLargestOwnWindowSize(&saver);
        HoldOwnWindowSize(&saver, saver.width, saver.height);
    }

    SaverFrames frames;
    StartSaverFrames(&frames, surface, options.showFps, ScreenTextDpi(display));
    saver.frames = &frames;
    RunSaverLoop(saver, run);

    DestroyGLContext(context);
    TraceStep("destroy-gl-context");

    if (saver.own) {
        XDestroyWindow(display, saver.window);
        if (saver.blank != None) {
            XFreeCursor(display, saver.blank);
        }
    }
    if (visual != nullptr) {
        XFree(visual);
    }
    XCloseDisplay(display);
    return 0;
}

