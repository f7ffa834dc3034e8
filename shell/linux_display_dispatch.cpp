/*
 * Runs the saver on the display path that ChooseDisplayPath picks from the options and the
 * environment. Invalid and refused choices print the choice's message and exit. The Wayland path
 * runs the Wayland saver and falls back to runX11 only when no compositor answers and nothing
 * forbids the fallback. The X11 path goes straight to runX11, and every path leaves one trace step
 * naming the backend.
 */
#include "shell/linux_display_dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/display_path.h"
#include "shell/lifecycle_trace.h"
#include "shell/wayland_saver.h"
#include "util/printable_line.h"

int RunOnChosenDisplay(const SaverOptions& options, int (*runX11)(const SaverOptions& options))
{
    const char* backend = std::getenv(DisplayBackendVariable);
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // XSCREENSAVER_WINDOW also goes into the choice, together with the options and both display
    // variables.
    const DisplayChoice choice = ChooseDisplayPath(options, backend, waylandDisplay, std::getenv("XSCREENSAVER_WINDOW"));
    switch (choice.path) {
    case DisplayPath::Invalid:
        std::fprintf(stderr, "orinthal: %s\n", choice.message.c_str());
        // An invalid choice exits with 2 and a refusal exits with 1, and both print the choice's
        // message on stderr.
        return 2;
    case DisplayPath::Refused:
        TraceStep("backend wayland refused");
        std::fprintf(stderr, "orinthal: %s\n", choice.message.c_str());
        return 1;
    case DisplayPath::Wayland: {
        TraceStep("backend wayland");
        const int status = RunWaylandSaver(options);
        // Every status except NoWaylandCompositor is returned unchanged, failures included.
        if (status != NoWaylandCompositor) {
            return status;
        }
        // A session's stale WAYLAND_DISPLAY with an X server beside it: the
        // X server draws, unless Wayland was asked for by name.
        const char* x11Display = std::getenv("DISPLAY");
        const bool named = backend != nullptr && std::string_view(backend) == "wayland";
        // With WAYLAND_DISPLAY=wayland-1 and DISPLAY=:0 and no backend named, the X server is
        // used. The same with the backend "wayland", or with DISPLAY unset or empty, ends with
        // exit status 1.
        if (named || x11Display == nullptr || x11Display[0] == '\0') {
            std::fprintf(stderr, "orinthal: cannot connect to the Wayland compositor \"%s\"\n",
                         PrintableLine(waylandDisplay != nullptr && waylandDisplay[0] != '\0' ? waylandDisplay
                                                                                                : "wayland-0")
                             .c_str());
            return 1;
        }
        TraceStep("backend x11 no-compositor");
        return runX11(options);
    }
    case DisplayPath::X11:
        break;
    }
    TraceStep("backend x11");
    // The X11 choice ends here, after its own trace step.
    return runX11(options);
}
