#include "shell/app/linux_display_dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/options/display_path.h"
#include "shell/wayland/wayland_saver.h"
#include "shell/x11/x11_saver.h"
#include "util/printable_line.h"

namespace {

// The hosts that draw on a display, by the path that leads to them.
struct DisplayHost {
    DisplayPath path;
    int (*run)(const SaverOptions& options, StartupPreparation& preparation);
};

constexpr DisplayHost DisplayHosts[] = {
    {DisplayPath::X11, RunX11Saver},
    {DisplayPath::Wayland, RunWaylandSaver},
};

int RunHost(DisplayPath path, const SaverOptions& options, StartupPreparation& preparation)
{
    for (const DisplayHost& host : DisplayHosts) {
        if (host.path == path) {
            return host.run(options, preparation);
        }
    }
    return RunX11Saver(options, preparation);  // Refused and Invalid end before, in RefuseUnshowableRun
}

DisplayChoice ChooseFromEnvironment(const SaverOptions& options)
{
    return ChooseDisplayPath(options, std::getenv(DisplayBackendVariable), std::getenv("WAYLAND_DISPLAY"),
                             std::getenv("XSCREENSAVER_WINDOW"));
}

}  // namespace

int RefuseUnshowableRun(const SaverOptions& options)
{
    if (options.mode == SaverMode::Snapshot) {
        return 0;  // headless: no display at all
    }
    const DisplayChoice choice = ChooseFromEnvironment(options);
    if (choice.path != DisplayPath::Refused && choice.path != DisplayPath::Invalid) {
        return 0;
    }
    std::fprintf(stderr, "orinthal: %s\n", choice.message.c_str());
    return choice.path == DisplayPath::Invalid ? 2 : 1;
}

int RunOnChosenDisplay(const SaverOptions& options, StartupPreparation& preparation)
{
    const char* backend = std::getenv(DisplayBackendVariable);
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // Each saver traces its backend once its lifecycle begins: a start
    // refused before leaves the trace empty.
    const DisplayPath path = ChooseFromEnvironment(options).path;
    const int status = RunHost(path, options, preparation);
    if (path != DisplayPath::Wayland) {
        return status;
    }
    if (status != NoWaylandCompositor) {
        return status;
    }
    // A session's stale WAYLAND_DISPLAY with an X server beside it: the X
    // server draws, unless Wayland was asked for by name.
    const char* x11Display = std::getenv("DISPLAY");
    const bool named = backend != nullptr && std::string_view(backend) == "wayland";
    if (named || x11Display == nullptr || x11Display[0] == '\0') {
        std::fprintf(stderr, "orinthal: cannot connect to the Wayland compositor \"%s\"\n",
                     PrintableLine(waylandDisplay != nullptr && waylandDisplay[0] != '\0' ? waylandDisplay
                                                                                            : "wayland-0")
                         .c_str());
        return 1;
    }
    return RunHost(DisplayPath::X11, options, preparation);
}
