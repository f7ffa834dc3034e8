/*
 * Turns an argument list into SaverOptions and assembles the --help text from the program option
 * and settings tables. ParseCommandLine runs a single-use Parser over the arguments in order. Each
 * name is looked up first among the program options, then among the settings, and its value comes
 * from "=value" or from the next argument. The first error ends the walk; when there is none,
 * CheckCombinations refuses options that the final mode does not accept. Every mode option passes
 * through SetMode, so one mode survives, with --root and --window-id as the only pair allowed
 * together.
 */
#include "shell/options/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "util/printable_line.h"
#include "util/utf8_text.h"
#include "settings/settings_table.h"
#include "shell/options/idle_options.h"
#include "shell/options/program_options.h"
#include "shell/options/wrapped_text.h"

namespace {

// --help's heading of the settings' lines, which come from the settings table.
constexpr const char* SettingsUsageHeading =
    "settings (with --root, over the built-in defaults; otherwise, --saved-root\n"
    "included, over the saved settings of \"orinthal --configure\", for this run only):\n";

// Under Wayland: what draws where, and the variable that overrides it.
std::string DisplaySystemUsage()
{
    // Held as a std::string so that the literals around it can be joined to it with +.
    const std::string variable = DisplayBackendVariable;
    return "Under Wayland ($WAYLAND_DISPLAY set) --window and --fullscreen draw on the\n"
           "compositor itself (full screen: a scene on every output); --root, --saved-root\n"
           "and --window-id need an X window and are refused there.\n" +
           variable + "=x11 draws through the X server (XWayland) instead;\n" + variable +
           "=wayland on the compositor even without $WAYLAND_DISPLAY.\n";
}

constexpr const char* UsageAfterSettings =
    "Every option may also be spelt with a single dash (-root).\n"
    "Pictures and licence: orinthal --credits\n";

// One line of --help per setting: "  --number N", padded, then what it does.
// Flags without a description that follow each other share one line.
std::string SettingsUsage()
{
    // lines collects finished output, while line holds a run of description-less flags waiting to
    // share one comma-separated line.
    std::string lines;
    std::string line;
    for (const SettingRow& row : SettingRows) {
        const std::string option = std::string("--") + row.Option;
        std::string description = row.Help != nullptr ? row.Help : "";
        if (row.Kind == SettingKind::Flag && row.Help == nullptr) {
            line += (line.empty() ? "  " : ", ") + option + ", --no-" + row.Option;
            continue;
        }
        // A row that gets a line of its own first flushes any pending shared line, which keeps the
        // table's order.
        if (!line.empty()) {
            lines += line + "\n";
            line.clear();
        }
        std::string spelling = "  " + option;
        switch (row.Kind) {
        case SettingKind::Number:
            spelling += " N";
            // Number rows end with their range, after a comma when there is help text. A row with
            // Minimum 1 and Maximum 10 ends ", 1 to 10", or reads just "1 to 10" without help.
            description += (description.empty() ? "" : ", ") + std::to_string(row.Minimum) + " to " +
                           std::to_string(row.Maximum);
            break;
        case SettingKind::Flag:
            spelling += ", --no-" + std::string(row.Option);
            break;
        case SettingKind::Text:
            spelling += " TEXT";
            description += " (cut after " + std::to_string(TextCharacterLimit) + " characters)";
            break;
        }
        // Pads the spelling out to UsageDescriptionColumn. A spelling already that long is left as
        // it is, and its description follows with no gap.
        spelling.resize(std::max(spelling.size(), UsageDescriptionColumn), ' ');
        lines += spelling + description + "\n";
    }
    // A run of such flags at the end of the table is flushed here.
    if (!line.empty()) {
        lines += line + "\n";
    }
    return lines;
}

// Accepts only text that is wholly a number of Integer's type. Empty text, trailing characters, a
// leading plus sign and out-of-range values all fail, and so does a minus sign for an unsigned
// type. "12" gives 12, while "12abc" and " 12" fail.
template <typename Integer>
bool ParseWhole(std::string_view text, Integer* value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Holds the walk's state: index_ into arguments_, the current option's name and inline value, and
// the first error. Each Parser serves one Run.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    CommandLineResult Run()
    {
        CommandLineResult result;
        while (index_ < arguments_.size() && error_.empty()) {
            const std::string& argument = arguments_[index_++];
            // Rejects plain words, a lone "-" and "--" before they reach the option lookup.
            if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
                error_ = "unexpected argument \"" + argument + "\"";
                break;
            }
            std::string_view name = argument;
            // One or two leading dashes give the same name, so "-root" and "--root" match.
            // "---root" keeps a dash in its name and is unknown.
            name.remove_prefix(name.starts_with("--") ? 2 : 1);
            const std::size_t equals = name.find('=');
            inlineValue_.reset();
            // "--seed=7" splits into the name "seed" and the inline value "7". "--seed=" leaves an
            // empty value that is still present, so Flag refuses it and Value returns it.
            if (equals != std::string_view::npos) {
                inlineValue_ = std::string(name.substr(equals + 1));
                name = name.substr(0, equals);
            }
            // Messages always quote the two-dash spelling without any value, whatever was typed.
            option_ = "--" + std::string(name);
            bool negated = false;
            const ProgramOption* row = FindProgramOption(name, &negated);
            // These three answer at once with ok, keeping the options parsed before them. Later
            // arguments go unread and CheckCombinations is skipped. An error earlier in the list
            // still wins, since the loop stopped there.
            if (row != nullptr && (row->Id == ProgramOptionId::Help || row->Id == ProgramOptionId::Credits ||
                                   row->Id == ProgramOptionId::Version)) {
                options_.mode = row->Mode;
                result.ok = true;
                result.options = options_;
                return result;
            }
            if (row == nullptr) {
                // SettingOption returns true even when its value was bad, so its own message is
                // not overwritten with "unknown option".
                if (!SettingOption(name)) {
                    error_ = "unknown option \"" + argument + "\"";
                }
            } else {
                Handle(*row, negated);
            }
        }
        if (error_.empty()) {
            CheckCombinations();
        }
        result.ok = error_.empty();
        // The options are returned even on failure.
        result.error = PrintableLine(error_);
        result.options = options_;
        return result;
    }

private:
    void Handle(const ProgramOption& row, bool negated)
    {
        switch (row.Id) {
        case ProgramOptionId::Root:
        case ProgramOptionId::SavedRoot: {
            // Both draw where the host says; --saved-root (for hosts with no
            // settings panel) keeps the saved settings under the flags.
            const bool saved = row.Id == ProgramOptionId::SavedRoot;
            // Flag fails on an inline value and SetMode on a clashing mode, and either leaves its
            // error set. Only once both pass is the root/saved-root clash checked, in either order
            // of the two.
            if (Flag() && SetMode(row.Mode)) {
                if (saved ? options_.rootGiven : savedRootGiven_) {
                    error_ = "--root and --saved-root cannot be combined";
                }
                (saved ? savedRootGiven_ : options_.rootGiven) = true;
            }
            break;
        }
        case ProgramOptionId::Window:
        case ProgramOptionId::Fullscreen:
        case ProgramOptionId::Configure:
        case ProgramOptionId::Idle:
            // Short-circuit: the mode is set only when the option came without an inline value.
            Flag() && SetMode(row.Mode);
            break;
        case ProgramOptionId::IdleAfter:
            // Marked as given only after a value in range was parsed, for CheckCombinations.
            given_[static_cast<std::size_t>(row.Id)] |=
                Integer(MinIdleAfterSeconds, MaxIdleAfterSeconds, &options_.idleAfterSeconds);
            break;
        case ProgramOptionId::Fps:
            if (Flag()) {
                options_.showFps = !negated;
                // Only --fps counts as given: --no-fps is taken in any mode, and --fps only in the
                // modes its row allows.
                given_[static_cast<std::size_t>(row.Id)] |= options_.showFps;
            }
            break;
        case ProgramOptionId::Delay:
            given_[static_cast<std::size_t>(row.Id)] |= Integer(0, MaxFrameDelayUs, &options_.delayUs);
            break;
        case ProgramOptionId::Install:
        case ProgramOptionId::NoInstall:
        case ProgramOptionId::Mono:
        case ProgramOptionId::NoMono:
        case ProgramOptionId::Pair:
            // Only their spelling is checked; options_ does not change.
            Flag();
            break;
        case ProgramOptionId::Visual: {
            // The context takes the visual it needs (own window) or the one
            // the host's window has.
            std::string ignored;
            // The value is consumed and dropped, so the next argument is not read as an option.
            Value(&ignored);
            break;
        }
        case ProgramOptionId::WindowId: {
            std::string value;
            // The value is consumed even when SetMode refuses the mode, and it is parsed only once
            // the mode is accepted.
            if (Value(&value) && SetMode(row.Mode) && !ParseWindowId(value, &options_.windowId)) {
                error_ = option_ + ": \"" + value + "\" is not a window id (hex 0x... or decimal)";
            }
            break;
        }
        case ProgramOptionId::Snapshot: {
            std::string value;
            if (Value(&value) && SetMode(row.Mode)) {
                // An empty name comes from "--snapshot=" or an empty argument. The path is still
                // stored, but the error ends the walk.
                if (value.empty()) {
                    error_ = option_ + ": needs a file name";
                }
                options_.snapshotPath = value;
            }
            break;
        }
        case ProgramOptionId::Size: {
            std::string value;
            given_[static_cast<std::size_t>(row.Id)] |= Value(&value) && ParseSize(value);
            break;
        }
        case ProgramOptionId::Frames: {
            int frames = 0;
            // A rejected count leaves options_.frames and its given mark unchanged.
            if (Integer(1, 100000, &frames)) {
                options_.frames = frames;
                given_[static_cast<std::size_t>(row.Id)] = true;
            }
            break;
        }
        case ProgramOptionId::Seed: {
            std::string value;
            uint32_t seed = 0;
            if (Value(&value)) {
                // Parsed as uint32_t, so "4294967295" passes while "4294967296" and "-1" fail. The
                // seed is never marked as given, so every mode takes it.
                if (ParseWhole(value, &seed)) {
                    options_.seed = seed;
                } else {
                    error_ = option_ + ": expected a whole number from 0 to 4294967295, got \"" + value + "\"";
                }
            }
            break;
        }
        case ProgramOptionId::Help:
        case ProgramOptionId::Credits:
        case ProgramOptionId::Version:
            break;  // answered before any other option is looked at
        }
    }

    // One of the ten settings; false when name is none of them.
    bool SettingOption(std::string_view name)
    {
        // Rows are matched by their Option name in table order.
        SettingsOverrides& o = options_.overrides;
        for (const SettingRow& row : SettingRows) {
            switch (row.Kind) {
            case SettingKind::Number:
                if (name == row.Option) {
                    // An out-of-range value leaves the override as it was, and Integer sets the
                    // error.
                    SetInteger(row.Minimum, row.Maximum, &(o.*row.NumberOverride));
                    return true;
                }
                break;
            case SettingKind::Flag:
                if (SwitchOption(name, row.Option, &(o.*row.FlagOverride))) {
                    return true;
                }
                break;
            case SettingKind::Text:
                if (name == row.Option) {
                    std::string value;
                    if (Value(&value)) {
                        // Like the dialog's edit box, a longer text is cut after its
                        // last whole character that fits: a hack started with a long
                        // message from a settings panel should still run. The
                        // panel's line wraps inside the quotes come as blanks.
                        o.Text = CleanUtf8Text(CollapseWrappedWhitespace(value), TextCharacterLimit);
                    }
                    // Returns true even when Value found no argument, so "needs a value" stays the
                    // message.
                    return true;
                }
                break;
            }
        }
        return false;
    }

    // --NAME sets the flag, --no-NAME clears it; false when name is neither.
    bool SwitchOption(std::string_view name, std::string_view flag, std::optional<uint8_t>* field)
    {
        // "no-NAME" is matched only against this row's flag, so a "no-" name that fits no flag
        // falls through to the next row.
        const bool off = name.starts_with("no-") && name.substr(3) == flag;
        if (name != flag && !off) {
            return false;
        }
        // Stored as 1 for --NAME and 0 for --no-NAME, and the later of two spellings wins.
        if (Flag()) {
            *field = off ? 0 : 1;
        }
        return true;
    }

    // "--fps=1" gives "--fps takes no value".
    bool Flag()
    {
        if (inlineValue_) {
            error_ = option_ + " takes no value";
            return false;
        }
        return true;
    }

    // Without an inline value, the next argument is taken whatever it looks like. "--snapshot
    // --root" uses "--root" as the file name and does not set root mode.
    bool Value(std::string* value)
    {
        if (inlineValue_) {
            *value = *inlineValue_;
            return true;
        }
        // Running out can only happen at the last argument: "--seed" at the end gives "--seed
        // needs a value".
        if (index_ >= arguments_.size()) {
            error_ = option_ + " needs a value";
            return false;
        }
        *value = arguments_[index_++];
        return true;
    }

    bool Integer(int minimum, int maximum, int* result)
    {
        std::string value;
        if (!Value(&value)) {
            return false;
        }
        int parsed = 0;
        // With a range of 0 to 10, "10" passes, while "11", "3.5" and "" fail with the range in
        // the message.
        if (!ParseWhole(value, &parsed) || parsed < minimum || parsed > maximum) {
            error_ = option_ + ": expected a whole number from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + ", got \"" + value + "\"";
            return false;
        }
        *result = parsed;
        return true;
    }

    // On failure the field keeps whatever an earlier occurrence set.
    void SetInteger(int minimum, int maximum, std::optional<int32_t>* field)
    {
        int value = 0;
        if (Integer(minimum, maximum, &value)) {
            *field = value;
        }
    }

    // Repeating a mode is fine. A second, different mode is an error naming both options, except
    // for the Root and WindowId pair.
    bool SetMode(SaverMode mode)
    {
        const SaverMode current = options_.mode;
        const bool rootAndWindowId = (current == SaverMode::Root && mode == SaverMode::WindowId) ||
                                     (current == SaverMode::WindowId && mode == SaverMode::Root);
        if (modeGiven_ && current != mode && !rootAndWindowId) {
            error_ = modeOption_ + " and " + option_ + " cannot be combined";
            return false;
        }
        // xscreensaver's preview runs "--root --window-id ID": the window wins.
        if (!rootAndWindowId || mode == SaverMode::WindowId) {
            options_.mode = mode;
            modeOption_ = option_;
        }
        modeGiven_ = true;
        return true;
    }

    bool ParseSize(const std::string& value)
    {
        // Splits at the first x or X, so "640x480" gives 640 by 480. "x480", "640x" and
        // "640x480x2" fail, the last because "480x2" is not wholly a number.
        const std::size_t x = value.find_first_of("xX");
        int width = 0;
        int height = 0;
        if (x == std::string::npos || !ParseWhole(std::string_view(value).substr(0, x), &width) ||
            !ParseWhole(std::string_view(value).substr(x + 1), &height) || width < 1 || height < 1 ||
            width > MaxSurfaceSide || height > MaxSurfaceSide) {
            error_ = option_ + ": expected WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxSurfaceSide) +
                     ", got \"" + value + "\"";
            return false;
        }
        options_.width = width;
        options_.height = height;
        return true;
    }

    // An option given with a mode it does not combine with: the first in
    // the table's order.
    void CheckCombinations()
    {
        for (const ProgramOption& row : ProgramOptions()) {
            // Judged against the final mode, so "--fps --root" and "--root --fps" get the same
            // answer. Only the first refused option in table order is reported.
            if (given_[static_cast<std::size_t>(row.Id)] && (row.Modes & ModeBit(options_.mode)) == 0) {
                error_ = std::string("--") + row.Name + " " + row.Refused;
                return;
            }
        }
    }

    const std::vector<std::string>& arguments_;
    std::size_t index_ = 0;
    std::string option_;
    std::optional<std::string> inlineValue_;
    std::string error_;
    SaverOptions options_;
    // The options given that some mode refuses, by ProgramOptionId.
    std::array<bool, static_cast<std::size_t>(ProgramOptionId::Pair) + 1> given_{};
    bool modeGiven_ = false;
    std::string modeOption_;  // the mode option as given, for the message above
    // The counterpart of options_.rootGiven for --saved-root, so that either order of the two is
    // caught.
    bool savedRootGiven_ = false;
};

}  // namespace

// Each call gets a fresh Parser, so no state carries over between calls.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments)
{
    return Parser(arguments).Run();
}

bool ParseWindowId(std::string_view text, unsigned long* id)
{
    unsigned long value = 0;
    bool parsed;
    // "0x" or "0X" selects hex, and anything else is decimal: "0x400001" and "4194305" give the
    // same id. "0x" alone fails as empty, and "-1" fails in decimal because the type is unsigned.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        parsed = !text.empty() && ec == std::errc() && end == text.data() + text.size();
    } else {
        parsed = ParseWhole(text, &value);
    }
    // X resource ids have 29 bits.
    if (!parsed || value == 0 || value > 0x1FFFFFFFul) {
        return false;
    }
    *id = value;
    return true;
}

void ApplySettingsOverrides(const SettingsOverrides& overrides, SaverSettings* settings)
{
    for (const SettingRow& row : SettingRows) {
        switch (row.Kind) {
        case SettingKind::Number:
            // Only overrides holding a value replace the setting; unset ones keep what settings
            // already had.
            if (const auto& value = overrides.*row.NumberOverride) settings->*row.NumberField = *value;
            break;
        case SettingKind::Flag:
            if (const auto& value = overrides.*row.FlagOverride) settings->*row.FlagField = *value;
            break;
        case SettingKind::Text:
            if (overrides.Text) {
                // The field is cleared first and then gets at most TextFieldBytes - 1 bytes, so it
                // always ends with a zero byte.
                std::memset(settings->Text, 0, TextFieldBytes);
                const std::string text = CleanUtf8Text(*overrides.Text, TextCharacterLimit);
                std::memcpy(settings->Text, text.data(), std::min<std::size_t>(text.size(), TextFieldBytes - 1));
            }
            break;
        }
    }
}

bool ReadsStoredSettings(const SaverOptions& options)
{
    // Only --root skips the stored settings; --saved-root and every other mode read them.
    return !options.rootGiven;
}

const char* UsageText()
{
    // Built once, on the first call, and kept in a static, so the returned pointer stays valid for
    // the rest of the program.
    static const std::string usage =
        ProgramOptionsUsage() + SettingsUsageHeading + SettingsUsage() + DisplaySystemUsage() + UsageAfterSettings;
    return usage.c_str();
}
