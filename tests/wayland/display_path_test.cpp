// Which display system the saver draws on, from the options and the
// environment's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options/display_path.h"

namespace {

// Parses a row's arguments and fails the test on a parse error, but still returns the options so
// that the row runs.
SaverOptions Parsed(const std::vector<std::string>& arguments)
{
    const CommandLineResult result = ParseCommandLine(arguments);
    EXPECT_TRUE(result.ok) << result.error;
    return result.options;
}

// An unset or empty backend variable leaves the choice to WAYLAND_DISPLAY, and only a non-empty
// value there means Wayland. "x11" and "wayland" override the session either way and are matched
// exactly, so "X11" or a trailing blank is Invalid.
TEST(DisplayPath, SessionVariableAndMode)
{
    // Under a Wayland session, --root and --saved-root need a non-empty XSCREENSAVER_WINDOW, and
    // an empty one counts as unset. --window-id is refused even when a host window is given. An
    // explicit "wayland" backend refuses --root regardless.
    const struct {
        std::vector<std::string> args;
        const char* backend;         // $ORINTHAL_BACKEND
        const char* waylandDisplay;  // $WAYLAND_DISPLAY
        const char* hostWindow;      // $XSCREENSAVER_WINDOW
        DisplayPath path;
        const char* named;           // the option the refusal names
    } cases[] = {
        // The session decides.
        {{"--fullscreen"}, nullptr, nullptr, nullptr, DisplayPath::X11, nullptr},
        {{"--fullscreen"}, nullptr, "", nullptr, DisplayPath::X11, nullptr},
        {{"--fullscreen"}, nullptr, "wayland-0", nullptr, DisplayPath::Wayland, nullptr},
        {{}, "", "wayland-1", nullptr, DisplayPath::Wayland, nullptr},
        // The variable overrides it, both ways.
        {{"--fullscreen"}, "x11", "wayland-0", nullptr, DisplayPath::X11, nullptr},
        {{"--window"}, "wayland", nullptr, nullptr, DisplayPath::Wayland, nullptr},
        {{"--root"}, "x11", "wayland-0", nullptr, DisplayPath::X11, nullptr},
        {{"--window-id", "0x400001"}, "x11", "wayland-0", nullptr, DisplayPath::X11, nullptr},
        // A Wayland session has no X window to draw into...
        {{"--root"}, nullptr, "wayland-0", nullptr, DisplayPath::Refused, "--root"},
        {{"--saved-root"}, nullptr, "wayland-0", "", DisplayPath::Refused, "--saved-root"},
        {{"--window-id", "0x400001"}, nullptr, "wayland-0", nullptr, DisplayPath::Refused, "--window-id"},
        {{"--root", "--window-id", "7"}, nullptr, "wayland-0", "0x400001", DisplayPath::Refused, "--window-id"},
        {{"--root"}, "wayland", "wayland-0", "0x400001", DisplayPath::Refused, "--root"},
        // ...unless a host (in XWayland) names its window.
        {{"--root"}, nullptr, "wayland-0", "0x400001", DisplayPath::X11, nullptr},
        {{"--saved-root"}, nullptr, "wayland-0", "0x400001", DisplayPath::X11, nullptr},
        // Without a Wayland session the X modes are as they always were.
        {{"--root"}, nullptr, nullptr, nullptr, DisplayPath::X11, nullptr},
        // A variable naming nothing known.
        {{"--fullscreen"}, "X11", "wayland-0", nullptr, DisplayPath::Invalid, nullptr},
        {{"--fullscreen"}, "wayland ", nullptr, nullptr, DisplayPath::Invalid, nullptr},
    };
    for (const auto& c : cases) {
        // A null pointer stands for an unset variable.
        const DisplayChoice choice = ChooseDisplayPath(Parsed(c.args), c.backend, c.waylandDisplay, c.hostWindow);
        const std::string where = testing::PrintToString(c.args) + " backend=" + (c.backend ? c.backend : "(unset)") +
                                  " WAYLAND_DISPLAY=" + (c.waylandDisplay ? c.waylandDisplay : "(unset)");
        EXPECT_EQ(choice.path, c.path) << where;
        // The rfind at position 0 checks a prefix: the refusal message must open with the option
        // it names.
        if (c.named != nullptr) {
            EXPECT_EQ(choice.message.rfind(std::string(c.named) + " cannot show anything under Wayland", 0), 0u)
                << where << ": " << choice.message;
        }
        // Refused and Invalid choices carry a single-line message; every other path carries none.
        if (choice.path == DisplayPath::Refused || choice.path == DisplayPath::Invalid) {
            EXPECT_EQ(choice.message.find('\n'), std::string::npos) << where;
        } else {
            EXPECT_TRUE(choice.message.empty()) << where;
        }
    }
}

// The backend value holds a newline, an escape byte and a non-ASCII byte. The message must still
// name the variable while letting neither the newline nor the escape byte through.
TEST(DisplayPath, AnUnknownVariableIsQuotedSafely)
{
    const DisplayChoice choice =
        ChooseDisplayPath(Parsed({"--fullscreen"}), "x\n\x1b[2J\xff", "wayland-0", nullptr);
    ASSERT_EQ(choice.path, DisplayPath::Invalid);
    EXPECT_EQ(choice.message.find('\n'), std::string::npos) << choice.message;
    EXPECT_EQ(choice.message.find('\x1b'), std::string::npos) << choice.message;
    EXPECT_NE(choice.message.find("ORINTHAL_BACKEND="), std::string::npos) << choice.message;
}

}  // namespace
