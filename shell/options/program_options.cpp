/*
 * Holds every program option in one static table, which the parser searches by name and --help
 * prints from. Each row's Section puts it among the modes, the options or the ignored ones. Modes
 * is the mask of SaverMode bits the row may be combined with, and Refused finishes the error when
 * it is not. Mode matters for mode rows, so the option and ignored rows fill it with OwnWindow.
 * The usage text lists each section in table order.
 */
#include "shell/options/program_options.h"

#include <algorithm>

namespace {

// Every bit but Configure's: --delay and --fps combine with any mode except the settings dialog.
constexpr uint32_t AllButConfigure = AnyMode & ~ModeBit(SaverMode::Configure);

// Row order is both --help's order and FindProgramOption's search order; --root and --saved-root
// both ask for SaverMode::Root and differ only in their rows.
constexpr ProgramOption Rows[] = {
    {ProgramOptionId::Window, "window", nullptr, nullptr, OptionSection::Mode, SaverMode::OwnWindow,
     "a window of its own (the default)", AnyMode, nullptr},
    {ProgramOptionId::Fullscreen, "fullscreen", nullptr, nullptr, OptionSection::Mode, SaverMode::Fullscreen,
     "fill the screen, cursor hidden", AnyMode, nullptr},
    {ProgramOptionId::Root, "root", nullptr, nullptr, OptionSection::Mode, SaverMode::Root,
     "draw on $XSCREENSAVER_WINDOW, else on the root window;\n"
     "settings come from the command line alone (xscreensaver)",
     AnyMode, nullptr},
    {ProgramOptionId::SavedRoot, "saved-root", nullptr, nullptr, OptionSection::Mode, SaverMode::Root,
     "the same, with the saved settings under the command line's\n"
     "(mate-screensaver, xsecurelock: hosts with no settings panel)",
     AnyMode, nullptr},
    {ProgramOptionId::WindowId, "window-id", nullptr, "ID", OptionSection::Mode, SaverMode::WindowId,
     "draw inside an existing window (hex 0x... or decimal);\n"
     "given with --root, the window id wins",
     AnyMode, nullptr},
    {ProgramOptionId::Snapshot, "snapshot", nullptr, "FILE.png", OptionSection::Mode, SaverMode::Snapshot,
     "render headless (no X server) and save the last frame", AnyMode, nullptr},
    {ProgramOptionId::Configure, "configure", nullptr, nullptr, OptionSection::Mode, SaverMode::Configure,
     "open the settings dialog", AnyMode, nullptr},
    {ProgramOptionId::Idle, "idle", nullptr, nullptr, OptionSection::Mode, SaverMode::Idle,
     "stay resident: start --fullscreen each time the session has\n"
     "been idle for the stored delay (GNOME, KDE, sway, X11)",
     AnyMode, nullptr},
    {ProgramOptionId::Credits, "credits", nullptr, nullptr, OptionSection::Mode, SaverMode::Credits,
     "show the credits of the pictures and the licence", AnyMode, nullptr},
    {ProgramOptionId::Help, "help", nullptr, nullptr, OptionSection::Mode, SaverMode::Help, "show this text",
     AnyMode, nullptr},
    {ProgramOptionId::Version, "version", nullptr, nullptr, OptionSection::Mode, SaverMode::Version,
     "show the program's version", AnyMode, nullptr},
    {ProgramOptionId::Size, "size", nullptr, "WxH", OptionSection::Option, SaverMode::OwnWindow,
     "window or snapshot size (default 1024x768)", ModeBit(SaverMode::OwnWindow) | ModeBit(SaverMode::Snapshot),
     "applies only to a window of its own or to --snapshot"},
    {ProgramOptionId::Frames, "frames", nullptr, "N", OptionSection::Option, SaverMode::OwnWindow,
     "frames to render for --snapshot (default 1)", ModeBit(SaverMode::Snapshot), "applies only to --snapshot"},
    {ProgramOptionId::Seed, "seed", nullptr, "N", OptionSection::Option, SaverMode::OwnWindow,
     "fixed random seed in place of the time and process id", AnyMode, nullptr},
    {ProgramOptionId::Delay, "delay", nullptr, "N", OptionSection::Option, SaverMode::OwnWindow,
     "microseconds between frames, 0 to 10000000 (default 50000;\n"
     "a snapshot's frames are not paced)",
     AllButConfigure, "does not apply to --configure"},
    {ProgramOptionId::Fps, "fps", "no-fps", nullptr, OptionSection::Option, SaverMode::OwnWindow,
     "show the frame rate in the lower left corner", AllButConfigure, "does not apply to --configure"},
    {ProgramOptionId::IdleAfter, "idle-after", nullptr, "SECONDS", OptionSection::Option, SaverMode::OwnWindow,
     "with --idle: start after this many idle seconds, 1 to 86400,\n"
     "for this run",
     ModeBit(SaverMode::Idle), "applies only to --idle"},
    // Colormap, colour and twin-preview choices of older X hacks, and the
    // visual: nothing here depends on them.
    {ProgramOptionId::Visual, "visual", nullptr, "VISUAL", OptionSection::Ignored, SaverMode::OwnWindow, nullptr,
     AnyMode, nullptr},
    {ProgramOptionId::Install, "install", nullptr, nullptr, OptionSection::Ignored, SaverMode::OwnWindow, nullptr,
     AnyMode, nullptr},
    {ProgramOptionId::NoInstall, "noinstall", nullptr, nullptr, OptionSection::Ignored, SaverMode::OwnWindow,
     nullptr, AnyMode, nullptr},
    {ProgramOptionId::Mono, "mono", nullptr, nullptr, OptionSection::Ignored, SaverMode::OwnWindow, nullptr,
     AnyMode, nullptr},
    {ProgramOptionId::NoMono, "no-mono", nullptr, nullptr, OptionSection::Ignored, SaverMode::OwnWindow, nullptr,
     AnyMode, nullptr},
    {ProgramOptionId::Pair, "pair", nullptr, nullptr, OptionSection::Ignored, SaverMode::OwnWindow, nullptr,
     AnyMode, nullptr},
};

// How --help spells an option: "--size WxH", "--fps, --no-fps".
std::string Spelling(const ProgramOption& row)
{
    std::string spelling = std::string("--") + row.Name;
    if (row.Argument != nullptr) {
        spelling += std::string(" ") + row.Argument;
    }
    if (row.Negation != nullptr) {
        spelling += std::string(", --") + row.Negation;
    }
    return spelling;
}

void AppendSection(std::string* usage, OptionSection section)
{
    // Called only for Mode and Option, whose rows all have a Help text; the ignored rows have none
    // and are listed separately by ProgramOptionsUsage.
    for (const ProgramOption& row : Rows) {
        if (row.Section != section) {
            continue;
        }
        std::string line = "  " + Spelling(row);
        // Pads the spelling to the description column and never truncates: "  --size WxH" is 12
        // characters and gets 14 spaces, while a spelling past the column would run straight into
        // its text.
        line.resize(std::max(line.size(), UsageDescriptionColumn), ' ');
        for (const char c : std::string_view(row.Help)) {
            line += c;
            if (c == '\n') {
                // Each continuation line of a help text starts at the same column, so the second
                // line of --root's text lines up under its first.
                line.append(UsageDescriptionColumn, ' ');
            }
        }
        *usage += line + "\n";
    }
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const ProgramOption> ProgramOptions()
{
    return Rows;
}

const ProgramOption* FindProgramOption(std::string_view name, bool* negated)
{
    *negated = false;
    for (const ProgramOption& row : Rows) {
        // The first matching row wins, and the name "h" also finds the help row; ignored rows are
        // found too, so they are accepted like any other.
        if (name == row.Name || (row.Id == ProgramOptionId::Help && name == "h")) {
            return &row;
        }
        // Only a negation sets *negated, so "no-fps" returns the Fps row with it true.
        if (row.Negation != nullptr && name == row.Negation) {
            *negated = true;
            return &row;
        }
    }
    // An unknown name gives nullptr, with *negated false.
    return nullptr;
}

std::string ProgramOptionsUsage()
{
    // The opening line names the program; the modes and options sections then follow from the
    // table.
    std::string usage =
        "usage: orinthal [MODE] [OPTIONS]\n"
        "modes (at most one; without one, a 1024x768 window of its own):\n";
    AppendSection(&usage, OptionSection::Mode);
    usage += "options:\n";
    AppendSection(&usage, OptionSection::Option);
    usage += "accepted as xscreensaver's other hacks accept them, and ignored:\n";
    std::string ignored;
    // The ignored rows go on one comma-separated line: "  --visual VISUAL, --install, --noinstall,
    // --mono, --no-mono, --pair".
    for (const ProgramOption& row : Rows) {
        if (row.Section == OptionSection::Ignored) {
            ignored += (ignored.empty() ? "  " : ", ") + Spelling(row);
        }
    }
    // The text ends in a newline so the settings' lines can follow directly.
    return usage + ignored + "\n";
}
