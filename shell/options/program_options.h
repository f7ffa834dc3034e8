#pragma once
// The Linux program's own options, beside the settings' (settings/
// settings_table.h): per option its name, its argument, its --help lines and
// the modes it combines with, written once. The parser finds options here,
// --help is made from these rows, and a test holds the manual page to them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/options/saver_mode.h"

enum class ProgramOptionId {
    Window, Fullscreen, Root, SavedRoot, WindowId, Snapshot, Configure, Idle, Credits, Help, Version,
    Size, Frames, Seed, Delay, Fps, IdleAfter,
    Visual, Install, NoInstall, Mono, NoMono, Pair,
};

// Where --help lists an option.
enum class OptionSection { Mode, Option, Ignored };

// The modes an option combines with, a bit per SaverMode.
constexpr uint32_t ModeBit(SaverMode mode)
{
    return 1u << static_cast<unsigned>(mode);
}
inline constexpr uint32_t AnyMode = ~0u;

struct ProgramOption {
    ProgramOptionId Id;
    const char* Name;       // as given after "--" (or "-")
    const char* Negation;   // the name that turns a switch off, or nullptr
    const char* Argument;   // the value's name in --help; nullptr: no value
    OptionSection Section;
    SaverMode Mode;         // what a Mode option asks for
    const char* Help;       // --help's description, its lines apart with '\n'
    uint32_t Modes;         // the modes it combines with
    const char* Refused;    // after its name, when given with another mode
};

std::span<const ProgramOption> ProgramOptions();

// Where a description starts on a line of --help.
inline constexpr std::size_t UsageDescriptionColumn = 26;

// The row whose name (or negation, or "h" for help) is name; nullptr for
// none. *negated tells whether the negation was given.
const ProgramOption* FindProgramOption(std::string_view name, bool* negated);

// --help's lines for the program's own options, up to the settings' lines.
std::string ProgramOptionsUsage();
