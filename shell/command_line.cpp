/*
 * Turns the program's arguments into SaverOptions and builds the --help text. ParseCommandLine
 * hands the list to a Parser, which reads one argument at a time. Run strips the dashes and any
 * "=value". Handle picks the option, and Flag, Value and Integer take or refuse its value; the
 * first failure leaves one message in error_ and ends the loop. Setting options come from the
 * SettingRows table, which also drives the help lines and ApplySettingsOverrides, so a row there
 * is parsed, documented and applied alike. CheckCombinations runs once, after the last argument.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "util/printable_line.h"
#include "util/utf8_text.h"
#include "settings/settings_table.h"
#include "shell/wrapped_text.h"

namespace {

// --help before and after the settings' lines, which come from the table.
constexpr const char* UsageBeforeSettings =
    "usage: orinthal [MODE] [OPTIONS]\n"
    "modes (at most one; without one, a 1024x768 window of its own):\n"
    "  --window                a window of its own (the default)\n"
    "  --fullscreen            fill the screen, cursor hidden\n"
    "  --root                  draw on $XSCREENSAVER_WINDOW, else on the root window;\n"
    "                          settings come from the command line alone (xscreensaver)\n"
    "  --saved-root            the same, with the saved settings under the command line's\n"
    "                          (mate-screensaver, xsecurelock: hosts with no settings panel)\n"
    "  --window-id ID          draw inside an existing window (hex 0x... or decimal);\n"
    "                          given with --root, the window id wins\n"
    "  --snapshot FILE.png     render headless (no X server) and save the last frame\n"
    "  --configure             open the settings dialog\n"
    "  --idle                  stay resident: start --fullscreen each time the session\n"
    "                          has been idle for the stored delay (GNOME, KDE, sway, X11)\n"
    "  --idle-after SECONDS    with --idle: this delay, 1 to 86400, for this run\n"
    "  --credits               show the credits of the pictures and the licence\n"
    "  --help                  show this text\n"
    "  --version               show the program's version\n"
    "options:\n"
    "  --size WxH              window or snapshot size (default 1024x768)\n"
    "  --frames N              frames to render for --snapshot (default 1)\n"
    "  --seed N                fixed random seed in place of the time and process id\n"
    "  --delay N               microseconds between frames, 0 to 10000000 (default 50000;\n"
    "                          a snapshot's frames are not paced)\n"
    "  --fps, --no-fps         show the frame rate in the lower left corner\n"
    "accepted as xscreensaver's other hacks accept them, and ignored:\n"
    "  --visual VISUAL, --install, --noinstall, --mono, --no-mono, --pair\n"
    "settings (with --root, over the built-in defaults; otherwise, --saved-root\n"
    "included, over the saved settings of \"orinthal --configure\", for this run only):\n";

// Under Wayland: what draws where, and the variable that overrides it.
std::string DisplaySystemUsage()
{
    // Held as a std::string so that each + join below has a std::string operand.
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

// Where a description starts on a line of --help.
constexpr std::size_t UsageDescriptionColumn = 26;

// One line of --help per setting: "  --number N", padded, then what it does.
// Flags without a description that follow each other share one line.
std::string SettingsUsage()
{
    std::string lines;
    std::string line;
    // Flags with no Help are gathered into line, so neighbours come out as one line such as "
    // --A, --no-A, --B, --no-B". Any other row first flushes that line, which keeps the table's
    // order.
    for (const SettingRow& row : SettingRows) {
        const std::string option = std::string("--") + row.Option;
        std::string description = row.Help != nullptr ? row.Help : "";
        if (row.Kind == SettingKind::Flag && row.Help == nullptr) {
            line += (line.empty() ? "  " : ", ") + option + ", --no-" + row.Option;
            continue;
        }
        if (!line.empty()) {
            lines += line + "\n";
            line.clear();
        }
        std::string spelling = "  " + option;
        switch (row.Kind) {
        case SettingKind::Number:
            spelling += " N";
            // A Number row's range follows its description after a comma, or stands alone when
            // there is none; Minimum 1 and Maximum 10 give "1 to 10".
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
        // Pads the spelling with blanks to the description column so descriptions line up; a
        // longer spelling is left whole.
        spelling.resize(std::max(spelling.size(), UsageDescriptionColumn), ' ');
        lines += spelling + description + "\n";
    }
    // Flushes the flags still gathered when the table ends on them.
    if (!line.empty()) {
        lines += line + "\n";
    }
    return lines;
}

template <typename Integer>
bool ParseWhole(std::string_view text, Integer* value)
{
    // True only when the whole text is one number that fits Integer. Empty text fails, and so do a
    // sign from_chars refuses (always '+', and '-' for unsigned types), trailing characters as in
    // "12px", and a value out of range.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    CommandLineResult Run()
    {
        CommandLineResult result;
        // Reading stops at the first error, so the message kept is that first one.
        while (index_ < arguments_.size() && error_.empty()) {
            const std::string& argument = arguments_[index_++];
            // Every argument must be an option: a bare word, a lone "-", an empty string or "--"
            // is refused.
            if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
                error_ = "unexpected argument \"" + argument + "\"";
                break;
            }
            std::string_view name = argument;
            // One or two leading dashes both work, so "-root" equals "--root"; option_ below
            // always spells it with two, so messages show "--root".
            name.remove_prefix(name.starts_with("--") ? 2 : 1);
            const std::size_t equals = name.find('=');
            inlineValue_.reset();
            // An "=" splits the value off: "--size=640x480" gives name "size" and inline value
            // "640x480". Value then uses it in place of the next argument, and Flag refuses it.
            if (equals != std::string_view::npos) {
                inlineValue_ = std::string(name.substr(equals + 1));
                name = name.substr(0, equals);
            }
            option_ = "--" + std::string(name);
            // These modes answer at once. Later arguments are not read and CheckCombinations is
            // skipped, so "--frames 3 --help" still shows the help.
            if (name == "help" || name == "h" || name == "credits" || name == "version") {
                options_.mode = name == "credits" ? SaverMode::Credits
                                : name == "version" ? SaverMode::Version
                                                    : SaverMode::Help;
                result.ok = true;
                result.options = options_;
                return result;
            }
            Handle(name);
        }
        if (error_.empty()) {
            CheckCombinations();
        }
        result.ok = error_.empty();
        result.error = PrintableLine(error_);
        result.options = options_;
        return result;
    }

private:
    void Handle(std::string_view name)
    {
        if (name == "root" || name == "saved-root") {
            // Both draw where the host says; --saved-root (for hosts with no
            // settings panel) keeps the saved settings under the flags.
            const bool saved = name == "saved-root";
            if (Flag() && SetMode(SaverMode::Root)) {
                // Each spelling checks whether the other was already seen, so both orders of the
                // pair are refused. Only rootGiven reaches the options, where ReadsStoredSettings
                // reads it.
                if (saved ? options_.rootGiven : savedRootGiven_) {
                    error_ = "--root and --saved-root cannot be combined";
                }
                (saved ? savedRootGiven_ : options_.rootGiven) = true;
            }
        } else if (name == "window") {
            Flag() && SetMode(SaverMode::OwnWindow);
        } else if (name == "fps" || name == "no-fps") {
            if (Flag()) {
                options_.showFps = name == "fps";
                // --no-fps leaves windowOptionGiven_ as it was, so only --fps or --delay count
                // against --configure.
                windowOptionGiven_ = options_.showFps ? "--fps" : windowOptionGiven_;
            }
        } else if (name == "delay") {
            if (Integer(0, MaxFrameDelayUs, &options_.delayUs)) {
                windowOptionGiven_ = "--delay";
            }
        } else if (name == "install" || name == "noinstall" || name == "mono" || name == "no-mono" ||
                   name == "pair") {
            // Colormap, colour and twin-preview choices of older X hacks:
            // nothing here depends on them.
            Flag();
        } else if (name == "visual") {
            // The context takes the visual it needs (own window) or the one
            // the host's window has.
            std::string ignored;
            // The value is still consumed, so the word after --visual is not read as an argument
            // of its own.
            Value(&ignored);
        } else if (name == "fullscreen") {
            Flag() && SetMode(SaverMode::Fullscreen);
        } else if (name == "configure") {
            Flag() && SetMode(SaverMode::Configure);
        } else if (name == "window-id") {
            std::string value;
            // SetMode runs before the id is parsed, so a clash of modes is reported ahead of a bad
            // id.
            if (Value(&value) && SetMode(SaverMode::WindowId) && !ParseWindowId(value, &options_.windowId)) {
                error_ = option_ + ": \"" + value + "\" is not a window id (hex 0x... or decimal)";
            }
        } else if (name == "snapshot") {
            std::string value;
            if (Value(&value) && SetMode(SaverMode::Snapshot)) {
                // "--snapshot=" gives an empty name through the inline value; the error set here
                // ends parsing.
                if (value.empty()) {
                    error_ = option_ + ": needs a file name";
                }
                options_.snapshotPath = value;
            }
        } else if (name == "size") {
            std::string value;
            if (Value(&value)) {
                ParseSize(value);
            }
        } else if (name == "frames") {
            int frames = 0;
            if (Integer(1, 100000, &frames)) {
                options_.frames = frames;
                framesGiven_ = true;
            }
        } else if (name == "seed") {
            std::string value;
            uint32_t seed = 0;
            if (Value(&value)) {
                // Parsing into a uint32_t refuses negative numbers and anything above 4294967295,
                // as the message says.
                if (ParseWhole(value, &seed)) {
                    options_.seed = seed;
                } else {
                    error_ = option_ + ": expected a whole number from 0 to 4294967295, got \"" + value + "\"";
                }
            }
        } else if (!SettingOption(name)) {
            // arguments_[index_ - 1] is the argument as typed, dashes and any "=value" included,
            // since an unknown name consumes no value.
            error_ = "unknown option \"" + arguments_[index_ - 1] + "\"";
        }
    }

    // One of the ten settings; false when name is none of them.
    bool SettingOption(std::string_view name)
    {
        SettingsOverrides& o = options_.overrides;
        for (const SettingRow& row : SettingRows) {
            switch (row.Kind) {
            case SettingKind::Number:
                if (name == row.Option) {
                    // Each row's pointers to members name the override that the value lands in, so
                    // one loop serves every setting of its kind.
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
                    // True even when Value failed: the name was found, and the error already set
                    // ends parsing.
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
        // For a row whose option is F, "F" sets 1 and "no-F" sets 0; any other name returns false,
        // so the loop tries the next row.
        const bool off = name.starts_with("no-") && name.substr(3) == flag;
        if (name != flag && !off) {
            return false;
        }
        if (Flag()) {
            *field = off ? 0 : 1;
        }
        return true;
    }

    bool Flag()
    {
        if (inlineValue_) {
            error_ = option_ + " takes no value";
            return false;
        }
        return true;
    }

    // An inline value comes first. Otherwise the next argument is taken whatever it looks like, so
    // "--snapshot --fps" saves to a file named "--fps".
    bool Value(std::string* value)
    {
        if (inlineValue_) {
            *value = *inlineValue_;
            return true;
        }
        if (index_ >= arguments_.size()) {
            error_ = option_ + " needs a value";
            return false;
        }
        *value = arguments_[index_++];
        return true;
    }

    // Bounds are inclusive and appear in the message; "--frames 0" gives "--frames: expected a
    // whole number from 1 to 100000, got "0"".
    bool Integer(int minimum, int maximum, int* result)
    {
        std::string value;
        if (!Value(&value)) {
            return false;
        }
        int parsed = 0;
        if (!ParseWhole(value, &parsed) || parsed < minimum || parsed > maximum) {
            error_ = option_ + ": expected a whole number from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + ", got \"" + value + "\"";
            return false;
        }
        *result = parsed;
        return true;
    }

    void SetInteger(int minimum, int maximum, std::optional<int32_t>* field)
    {
        int value = 0;
        if (Integer(minimum, maximum, &value)) {
            *field = value;
        }
    }

    // A second mode option must name the same mode, except that --root and --window-id may meet in
    // either order.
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

    void ParseSize(const std::string& value)
    {
        // The first 'x' or 'X' splits the sides. "640x480" gives 640 by 480; "640x", "x480" and
        // "640x480x2" fail, because a side is empty or has extra characters.
        const std::size_t x = value.find_first_of("xX");
        int width = 0;
        int height = 0;
        if (x == std::string::npos || !ParseWhole(std::string_view(value).substr(0, x), &width) ||
            !ParseWhole(std::string_view(value).substr(x + 1), &height) || width < 1 || height < 1 ||
            width > MaxSurfaceSide || height > MaxSurfaceSide) {
            error_ = option_ + ": expected WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxSurfaceSide) +
                     ", got \"" + value + "\"";
            return;
        }
        options_.width = width;
        options_.height = height;
        sizeGiven_ = true;
    }

    // Only the first failing check is reported, and these checks run only when no argument failed.
    void CheckCombinations()
    {
        const SaverMode mode = options_.mode;
        if (framesGiven_ && mode != SaverMode::Snapshot) {
            error_ = "--frames applies only to --snapshot";
        } else if (sizeGiven_ && mode != SaverMode::Snapshot && mode != SaverMode::OwnWindow) {
            error_ = "--size applies only to a window of its own or to --snapshot";
        } else if (windowOptionGiven_ != nullptr && mode == SaverMode::Configure) {
            error_ = std::string(windowOptionGiven_) + " does not apply to --configure";
        }
    }

    const std::vector<std::string>& arguments_;
    // The next argument to read; Value moves it past a separate value.
    std::size_t index_ = 0;
    std::string option_;
    // Reset for each argument, so an inline value never carries over to the next option.
    std::optional<std::string> inlineValue_;
    std::string error_;
    SaverOptions options_;
    bool framesGiven_ = false;
    bool sizeGiven_ = false;
    // Tells a mode that was given apart from the default mode, which any mode option may replace.
    bool modeGiven_ = false;
    std::string modeOption_;  // the mode option as given, for the message above
    bool savedRootGiven_ = false;
    const char* windowOptionGiven_ = nullptr;  // --fps or --delay, for the check above
};

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments)
{
    return Parser(arguments).Run();
}

bool ParseWindowId(std::string_view text, unsigned long* id)
{
    unsigned long value = 0;
    bool parsed;
    // Hex needs its 0x or 0X prefix with digits after it; anything else is read as decimal.
    // "0x1a00007" passes, while "0x", "0x0" and "0" fail.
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

// Copies only the overrides that were given, through the same table pointers the parser filled, so
// settings absent from the command line keep their stored or default values.
void ApplySettingsOverrides(const SettingsOverrides& overrides, SaverSettings* settings)
{
    for (const SettingRow& row : SettingRows) {
        switch (row.Kind) {
        case SettingKind::Number:
            if (const auto& value = overrides.*row.NumberOverride) settings->*row.NumberField = *value;
            break;
        case SettingKind::Flag:
            if (const auto& value = overrides.*row.FlagOverride) settings->*row.FlagField = *value;
            break;
        case SettingKind::Text:
            if (overrides.Text) {
                // The field is zeroed whole and at most TextFieldBytes - 1 bytes are copied, so
                // the text always ends in a zero byte and no tail of an older, longer text
                // remains.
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
    // Only --root starts from the built-in defaults; --saved-root and every other mode read the
    // stored settings.
    return !options.rootGiven;
}

const char* UsageText()
{
    // Built on the first call and kept in a static, so the returned pointer stays valid for the
    // rest of the program.
    static const std::string usage = UsageBeforeSettings + SettingsUsage() + DisplaySystemUsage() + UsageAfterSettings;
    return usage.c_str();
}
