/*
 * Decides between X11, Wayland, a refusal and an invalid variable from the mode and three
 * environment values, and returns X11 whenever the session shows no sign of Wayland; every other
 * choice carries a one-line message.
 */
#include "shell/options/display_path.h"

#include <string_view>

#include "util/printable_line.h"

namespace {

// An unset variable and one set to nothing count alike.
bool Given(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplayPath(const SaverOptions& options, const char* backend, const char* waylandDisplay,
                                const char* hostWindow)
{
    DisplayChoice choice;
    const std::string_view named = Given(backend) ? backend : "";
    if (named == "x11") {
        return choice;
    }
    // Any name besides x11 and wayland is an error, not a fallback to the session's own choice.
    if (!named.empty() && named != "wayland") {
        choice.path = DisplayPath::Invalid;
        choice.message = std::string(DisplayBackendVariable) + "=\"" + PrintableLine(named) +
                         "\" names no display system (x11 or wayland)";
        return choice;
    }
    if (named.empty() && !Given(waylandDisplay)) {
        return choice;
    }
    // A host that names its window (xscreensaver's daemon in XWayland) is
    // drawn into through the X server, unless Wayland was asked for by name.
    const char* needsX = nullptr;
    // Both --root and --saved-root give SaverMode::Root, so rootGiven picks the spelling the
    // message quotes.
    if (options.mode == SaverMode::WindowId) {
        needsX = "--window-id";
    } else if (options.mode == SaverMode::Root && (!named.empty() || !Given(hostWindow))) {
        needsX = options.rootGiven ? "--root" : "--saved-root";
    }
    // When Wayland comes only from the session, a host's window is drawn through XWayland: mode
    // Root, no variable, and both WAYLAND_DISPLAY and XSCREENSAVER_WINDOW set give X11.
    if (options.mode == SaverMode::Root && named.empty() && Given(hostWindow)) {
        return choice;
    }
    if (needsX != nullptr) {
        choice.path = DisplayPath::Refused;
        choice.message = std::string(needsX) +
                         " cannot show anything under Wayland, which has no X root window or other program's "
                         "window to draw into; use --fullscreen, or " + DisplayBackendVariable +
                         "=x11 to draw through XWayland";
        return choice;
    }
    choice.path = DisplayPath::Wayland;
    return choice;
}
