/*
 * Tests the command-line parser, mostly through tables of cases that each run ParseCommandLine on
 * their own argument list, so no state carries from one case to the next. Accepted lists are
 * checked field by field on the resulting SaverOptions, and refused lists by a fragment of their
 * one-line error. Separate tests cover ParseWindowId, when the stored settings are read, the help
 * text, whitespace collapsing in messages and how ApplySettingsOverrides merges given values into
 * saved ones. The second namespace holds the program-option table up against the manual page, the
 * help text and FindProgramOption.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "settings/settings_table.h"
#include "shell/options/command_line.h"
#include "shell/options/program_options.h"
#include "shell/options/wrapped_text.h"
#include "tests/support/man_page.h"
#include "tests/support/same_settings.h"

namespace {

using Args = std::vector<std::string>;

// One accepted case: name goes into the trace, and check runs only once the parse has succeeded.
struct Accepted {
    const char* name;
    Args args;
    std::function<void(const SaverOptions&)> check;
};

TEST(CommandLine, Accepted)
{
    // The cases also fix the ranges the Refused test steps just outside of, such as size 1 to 8192
    // and seed up to 4294967295.
    const Accepted cases[] = {
        {"nothing: own window", {},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::OwnWindow);
             // With no arguments the window is 1024 by 768, the delay is 50000 and the seed stays
             // unset.
             EXPECT_EQ(o.width, 1024);
             EXPECT_EQ(o.height, 768);
             EXPECT_FALSE(o.seed);
             EXPECT_EQ(o.delayUs, 50000);
             EXPECT_FALSE(o.showFps);
             EXPECT_FALSE(o.rootGiven);
         }},
        // xscreensaver's settings panel runs its preview as "--root
        // --window-id ID": the window wins, in either order.
        {"--root then --window-id", {"--root", "--window-id", "0x400007"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::WindowId);
             EXPECT_EQ(o.windowId, 0x400007ul);
             // rootGiven records that --root was seen even though the window id decides the mode;
             // ReadsStoredSettings depends on this.
             EXPECT_TRUE(o.rootGiven);
         }},
        {"-window-id then -root", {"-window-id", "0x400007", "-root"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::WindowId);
             EXPECT_TRUE(o.rootGiven);
         }},
        {"the standard hack options, two dashes",
         {"--window", "--fps", "--delay", "100000", "--visual", "best", "--install", "--noinstall", "--mono",
          "--no-mono", "--pair"},
         [](const SaverOptions& o) {
             // The other standard options are accepted in both spellings and with their negations,
             // but only fps and delay show up in the checked fields.
             EXPECT_EQ(o.mode, SaverMode::OwnWindow);
             EXPECT_TRUE(o.showFps);
             EXPECT_EQ(o.delayUs, 100000);
         }},
        {"the standard hack options, one dash",
         {"-root", "-fps", "-delay", "0", "-visual", "0x21", "-install", "-noinstall", "-mono", "-no-mono", "-pair"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::Root);
             EXPECT_TRUE(o.showFps);
             EXPECT_EQ(o.delayUs, 0);
         }},
        {"--no-fps after --fps", {"--fps", "--no-fps", "--delay=10000000"},
         [](const SaverOptions& o) {
             // Among --fps and --no-fps the later one wins; "--delay=10000000" tests the = form at
             // the top of the delay range.
             EXPECT_FALSE(o.showFps);
             EXPECT_EQ(o.delayUs, 10000000);
         }},
        {"--fps on a snapshot", {"--snapshot", "a.png", "--fps", "--delay", "1"},
         [](const SaverOptions& o) { EXPECT_TRUE(o.showFps); }},
        {"--credits", {"--credits", "--bogus"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Credits); }},
        {"-credits", {"-credits"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Credits); }},
        {"--root", {"--root"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Root); }},
        {"-root", {"-root"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Root); }},
        {"root twice", {"-root", "--root"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Root); }},
        {"--fullscreen", {"--fullscreen"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Fullscreen); }},
        {"--configure", {"--configure"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Configure); }},
        {"hex window id", {"--window-id", "0x1a00003"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::WindowId);
             EXPECT_EQ(o.windowId, 0x1a00003ul);
         }},
        {"decimal window id, single dash", {"-window-id", "123"},
         [](const SaverOptions& o) { EXPECT_EQ(o.windowId, 123ul); }},
        {"window id with =", {"--window-id=0X20"}, [](const SaverOptions& o) { EXPECT_EQ(o.windowId, 0x20ul); }},
        {"--help wins over what follows", {"--help", "--bogus"},
         [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Help); }},
        {"-h", {"-h"}, [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Help); }},
        {"--version wins over what follows", {"--version", "--bogus"},
         [](const SaverOptions& o) { EXPECT_EQ(o.mode, SaverMode::Version); }},
        {"snapshot with size, frames and seed",
         {"--snapshot", "out.png", "--size", "640x480", "--frames", "30", "-seed", "4294967295"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::Snapshot);
             EXPECT_EQ(o.snapshotPath, "out.png");
             EXPECT_EQ(o.width, 640);
             EXPECT_EQ(o.height, 480);
             EXPECT_EQ(o.frames, 30);
             // 4294967295 is the largest unsigned 32-bit value; 4294967296 is refused below.
             EXPECT_EQ(o.seed, 4294967295u);
         }},
        {"size limits", {"--size", "1x8192"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.width, 1);
             EXPECT_EQ(o.height, 8192);
         }},
        // Hosts with no settings panel: the host's window, the saved settings.
        {"--saved-root", {"--saved-root", "--no-text"},
         [](const SaverOptions& o) {
             // --saved-root gives Root mode but leaves rootGiven false, which is how the two are
             // told apart later; a setting after it still becomes an override.
             EXPECT_EQ(o.mode, SaverMode::Root);
             EXPECT_FALSE(o.rootGiven);
             EXPECT_EQ(o.overrides.TextOn, 0);
         }},
        {"-saved-root with a window id", {"-saved-root", "-window-id", "0x400007"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.mode, SaverMode::WindowId);
             EXPECT_FALSE(o.rootGiven);
         }},
        {"seed in any mode", {"--root", "--seed", "0"}, [](const SaverOptions& o) { EXPECT_EQ(o.seed, 0u); }},
        {"no overrides by default", {"--fullscreen"},
         [](const SaverOptions& o) {
             const SettingsOverrides& v = o.overrides;
             // Each override field tests false when its option was not given.
             EXPECT_FALSE(v.Number || v.Background || v.TextOn || v.Text || v.RotateX || v.RotateY || v.RotateZ ||
                          v.RotateSpeed || v.TravelSpeed || v.CycleLength);
         }},
        {"every setting at its low end",
         {"--number", "1000", "--no-background", "--no-text", "--message", "", "--no-rotate-x", "--no-rotate-y",
          "--no-rotate-z", "--rotate-speed", "1", "--travel-speed", "10", "--cycle-length", "10"},
         [](const SaverOptions& o) {
             const SettingsOverrides& v = o.overrides;
             // The low ends match the minima named in the refusals; an empty --message is accepted
             // and gives an empty override text.
             EXPECT_EQ(v.Number, 1000);
             EXPECT_EQ(v.Background, 0);
             EXPECT_EQ(v.TextOn, 0);
             EXPECT_EQ(v.Text, "");
             EXPECT_EQ(v.RotateX, 0);
             EXPECT_EQ(v.RotateY, 0);
             EXPECT_EQ(v.RotateZ, 0);
             EXPECT_EQ(v.RotateSpeed, 1);
             EXPECT_EQ(v.TravelSpeed, 10);
             EXPECT_EQ(v.CycleLength, 10);
         }},
        {"every setting at its high end, xscreensaver spelling",
         {"-number", "5000", "-background", "-text", "-message", "Hi", "-rotate-x", "-rotate-y", "-rotate-z",
          "-rotate-speed", "4", "-travel-speed=30", "-cycle-length", "120"},
         [](const SaverOptions& o) {
             const SettingsOverrides& v = o.overrides;
             EXPECT_EQ(v.Number, 5000);
             // The single-dash spelling is accepted, also with the = form in "-travel-speed=30".
             EXPECT_EQ(v.Background, 1);
             EXPECT_EQ(v.TextOn, 1);
             EXPECT_EQ(v.Text, "Hi");
             EXPECT_EQ(v.RotateX, 1);
             EXPECT_EQ(v.RotateY, 1);
             EXPECT_EQ(v.RotateZ, 1);
             EXPECT_EQ(v.RotateSpeed, 4);
             EXPECT_EQ(v.TravelSpeed, 30);
             EXPECT_EQ(v.CycleLength, 120);
         }},
        {"the last of two flags wins", {"--text", "--no-text"},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.TextOn, 0); }},
        {"message in UTF-8", {"--message", "Caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5 \xd0\x9c\xd0\xb8\xd1\x80"},
         [](const SaverOptions& o) {
             EXPECT_EQ(o.overrides.Text, "Caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5 \xd0\x9c\xd0\xb8\xd1\x80");
         }},
        {"malformed UTF-8 in a message", {"--message", "a\xff\xc3(\xed\xa0\x80z"},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, "a?" "?(???z"); }},
        {"69 Cyrillic characters and more", {"--message", [] {
             std::string t;
             // 80 two-byte characters go in and 69 remain, 138 bytes: the limit counts characters,
             // not bytes.
             for (int i = 0; i < 80; ++i) t += "\xd0\x96";
             return t;
         }()},
         [](const SaverOptions& o) {
             std::string t;
             for (int i = 0; i < 69; ++i) t += "\xd0\x96";
             EXPECT_EQ(o.overrides.Text, t);
         }},
        {"message of 69 characters", {"--message", std::string(69, 'm')},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, std::string(69, 'm')); }},
        {"message of 69 characters, one of them two bytes long",
         {"--message", std::string(68, 'm') + "\xc3\xa9"},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, std::string(68, 'm') + "\xc3\xa9"); }},
        {"a longer message is cut after 69 characters", {"--message", std::string(70, 'm')},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, std::string(69, 'm')); }},
        // xscreensaver's panel wraps a long line inside the quotes.
        {"a wrap in the message is one space", {"--message", "Hello\t      \t\t\t\t  Field"},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, "Hello Field"); }},
        {"the whole message is cut after the wraps are gone",
         {"--message", std::string(60, 'm') + "\n\t\t\t\t\t\t\t\t\t" + std::string(20, 'n')},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, std::string(60, 'm') + " " + std::string(8, 'n')); }},
        {"a message is never cut inside a character", {"--message", std::string(68, 'm') + "\xc3\xa9\xc3\xa9"},
         [](const SaverOptions& o) { EXPECT_EQ(o.overrides.Text, std::string(68, 'm') + "\xc3\xa9"); }},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineResult result = ParseCommandLine(c.args);
        // ASSERT ends the whole test at the first refused case, so later cases are not run.
        ASSERT_TRUE(result.ok) << result.error;
        c.check(result.options);
    }
}

TEST(CommandLine, Refused)
{
    struct Case {
        Args args;
        const char* errorContains;
    };
    // "-" and "--" are refused as arguments, not taken as options, and errors name options with
    // two dashes even when they were given with one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-s"}, "unknown option"},
        {{"file.png"}, "unexpected argument"},
        {{"-"}, "unexpected argument"},
        {{"--"}, "unexpected argument"},
        {{"--window-id"}, "--window-id needs a value"},
        {{"--window-id", "0"}, "not a window id"},
        {{"--window-id", "0xzz"}, "not a window id"},
        {{"--window-id", "12abc"}, "not a window id"},
        {{"--window-id", "-5"}, "not a window id"},
        {{"--window-id", "0x20000000"}, "not a window id"},
        {{"--window-id", ""}, "not a window id"},
        {{"--root", "--fullscreen"}, "--root and --fullscreen cannot be combined"},
        {{"--window", "--root"}, "--window and --root cannot be combined"},
        {{"--root", "-window"}, "--root and --window cannot be combined"},
        {{"--window-id", "5", "--fullscreen"}, "--window-id and --fullscreen cannot be combined"},
        {{"--root", "--saved-root"}, "--root and --saved-root cannot be combined"},
        {{"-saved-root", "-root"}, "--root and --saved-root cannot be combined"},
        {{"--saved-root", "--fullscreen"}, "--saved-root and --fullscreen cannot be combined"},
        {{"--saved-root=1"}, "--saved-root takes no value"},
        {{"--saved-root", "--size", "10x10"}, "--size applies only"},
        {{"--delay", "-1"}, "--delay: expected a whole number from 0 to 10000000"},
        {{"--delay", "10000001"}, "from 0 to 10000000"},
        {{"--delay"}, "--delay needs a value"},
        {{"--visual"}, "--visual needs a value"},
        {{"--fps=1"}, "--fps takes no value"},
        {{"--mono=yes"}, "takes no value"},
        {{"--configure", "--fps"}, "--fps does not apply to --configure"},
        {{"--snapshot", "a.png", "--configure"}, "cannot be combined"},
        {{"--snapshot"}, "needs a value"},
        {{"--snapshot="}, "needs a file name"},
        {{"--frames", "3"}, "--frames applies only to --snapshot"},
        {{"--snapshot", "a.png", "--frames", "0"}, "--frames"},
        {{"--root", "--size", "10x10"}, "--size applies only"},
        {{"--size", "0x10"}, "WIDTHxHEIGHT"},
        {{"--size", "8193x10"}, "WIDTHxHEIGHT"},
        {{"--size", "10x"}, "WIDTHxHEIGHT"},
        {{"--size", "x10"}, "WIDTHxHEIGHT"},
        {{"--size", "10*10"}, "WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--number", "999"}, "--number: expected a whole number from 1000 to 5000, got \"999\""},
        {{"--number", "5001"}, "from 1000 to 5000"},
        {{"--number", "2e3"}, "from 1000 to 5000"},
        {{"--number", " 2000"}, "from 1000 to 5000"},
        {{"--number"}, "--number needs a value"},
        {{"--rotate-speed", "0"}, "from 1 to 4"},
        {{"--rotate-speed", "5"}, "from 1 to 4"},
        {{"--travel-speed", "9"}, "from 10 to 30"},
        {{"--travel-speed", "31"}, "from 10 to 30"},
        {{"--cycle-length", "9"}, "from 10 to 120"},
        {{"--cycle-length", "121"}, "from 10 to 120"},
        {{"--cycle-length", "99999999999"}, "from 10 to 120"},
        {{"--background=1"}, "--background takes no value"},
        {{"--no-text=0"}, "takes no value"},
        {{"--no-number"}, "unknown option"},
        {{"--message"}, "needs a value"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) {
            joined += " [" + a + "]";
        }
        SCOPED_TRACE(joined);
        const CommandLineResult result = ParseCommandLine(c.args);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.errorContains), std::string::npos) << result.error;
        // Every error must fit on one line.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line";
    }
}

// Calls ParseWindowId directly: decimal and 0x or 0X hex from 1 up to 0x1fffffff pass, while a
// sign, trailing space, zero, an empty hex part or overflow fails.
TEST(CommandLine, WindowIds)
{
    struct Case {
        const char* text;
        bool ok;
        unsigned long id;
    };
    const Case cases[] = {
        {"0x400007", true, 0x400007}, {"4194311", true, 4194311}, {"0X1fffffff", true, 0x1fffffff},
        {"0x", false, 0},        {"0", false, 0},           {"0x0", false, 0},
        {"+5", false, 0},        {"5 ", false, 0},          {"0x20000000", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned long id = 0;
        EXPECT_EQ(ParseWindowId(c.text, &id), c.ok);
        if (c.ok) {
            // The id is compared only on success, since nothing is expected of it after a failure.
            EXPECT_EQ(id, c.id);
        }
    }
}

// Under xscreensaver (--root, also with its preview's --window-id) the
// panel's flags over the built-in defaults are the settings; every other
// mode, --saved-root of the hosts with no panel included, starts from the
// saved ones.
TEST(CommandLine, StoredSettingsAreReadExceptUnderXscreensaver)
{
    const struct {
        Args args;
        bool reads;
    } cases[] = {
        {{}, true},
        {{"--fullscreen"}, true},
        {{"--window-id", "5"}, true},
        {{"--snapshot", "a.png"}, true},
        {{"--saved-root"}, true},
        {{"--saved-root", "--window-id", "5"}, true},
        {{"--root"}, false},
        {{"-root", "-window-id", "5"}, false},
        {{"--window-id", "5", "--root", "--number", "1000"}, false},
    };
    // Every case must parse; only the answer of ReadsStoredSettings differs.
    for (const auto& c : cases) {
        const CommandLineResult result = ParseCommandLine(c.args);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(ReadsStoredSettings(result.options), c.reads) << testing::PrintToString(c.args);
    }
}

// Whether text names option as a whole word (not only as the start of a
// longer option's name).
bool NamesOption(const std::string& text, const std::string& option)
{
    // Each match is looked at in turn: for "--window" the match inside "--window-id" is followed
    // by '-', so it is skipped and the search goes on from the next position.
    for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        // The end of the text counts as a space, so an option at the very end still counts as
        // named.
        const char next = at + option.size() < text.size() ? text[at + option.size()] : ' ';
        if (next != '-' && !std::isalnum(static_cast<unsigned char>(next))) return true;
    }
    return false;
}

// Every option the parser takes is named in --help, which ends by naming
// --credits.
TEST(CommandLine, HelpListsEveryOption)
{
    const std::string help = UsageText();
    for (const char* option :
         {"--window", "--fullscreen", "--root", "--saved-root", "--window-id", "--snapshot", "--configure", "--credits", "--help",
          "--version", "--size", "--frames", "--seed", "--delay", "--fps", "--no-fps", "--visual", "--install", "--noinstall",
          "--mono", "--no-mono", "--pair", "--number", "--background", "--no-background", "--text", "--no-text",
          "--message", "--rotate-x", "--no-rotate-z", "--rotate-speed", "--travel-speed", "--cycle-length"}) {
        // The list also spot-checks a setting in each spelling, "--rotate-x" and "--no-rotate-z".
        EXPECT_TRUE(NamesOption(help, option)) << option;
        // Only "unknown option" counts here; errors such as "needs a value" still show that the
        // parser knows the option.
        EXPECT_TRUE(ParseCommandLine({option}).error.find("unknown option") == std::string::npos) << option;
    }
    ASSERT_EQ(help.back(), '\n');
    // Searching from size - 2 skips the final newline, so the newline found ends the line before
    // the last; with one line rfind gives npos, and npos + 1 wraps to 0, the whole text.
    const std::string lastLine = help.substr(help.rfind('\n', help.size() - 2) + 1);
    EXPECT_NE(lastLine.find("--credits"), std::string::npos) << lastLine;
}

// A run of whitespace that holds anything other than plain spaces becomes one space, a run of
// plain spaces stays, and runs at either edge keep their space.
TEST(CommandLine, WrappedWhitespaceCollapses)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Hello\t      \t\t\t\t  Field", "Hello Field"},
        {"two  spaces stay", "two  spaces stay"},
        {"a\nb\r\nc\vd\fe", "a b c d e"},
        {"\t\tedges\n", " edges "},
        {"\t", " "},
        {"", ""},
        {"Caf\xc3\xa9\t\xe2\x82\xac", "Caf\xc3\xa9 \xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollapseWrappedWhitespace(c.text), c.expected) << testing::PrintToString(c.text);
    }
}

TEST(CommandLine, OverridesReplaceOnlyWhatWasGiven)
{
    SaverSettings settings = DefaultSettings();
    // The whole field is filled with 'x' so the comparison shows that the override clears the
    // whole field rather than only writing "Hello" and its terminator.
    std::memset(settings.Text, 'x', TextFieldBytes);  // garbage after the text goes too
    const CommandLineResult result =
        ParseCommandLine({"--number", "4500", "--no-rotate-y", "--message", "Hello", "--cycle-length", "60"});
    ASSERT_TRUE(result.ok);
    ApplySettingsOverrides(result.options.overrides, &settings);

    // The expected settings are the defaults with only the four given fields changed, the text
    // zero-filled before "Hello" goes in.
    SaverSettings expected = DefaultSettings();
    expected.Number = 4500;
    expected.RotateY = 0;
    expected.CycleLength = 60;
    std::memset(expected.Text, 0, TextFieldBytes);
    std::memcpy(expected.Text, "Hello", 5);
    ExpectSameSettings(expected, settings, true);
}

}  // namespace

namespace {

// Every spelling of the program's own options, from their table.
std::set<std::string> ProgramOptionSpellings()
{
    std::set<std::string> spellings;
    for (const ProgramOption& row : ProgramOptions()) {
        spellings.insert(std::string("--") + row.Name);
        // Negation is null for an option with no negative spelling, which then adds only one
        // entry.
        if (row.Negation != nullptr) {
            spellings.insert(std::string("--") + row.Negation);
        }
    }
    return spellings;
}

// The manual page has an entry for each of the program's own options and
// none for an option the program does not take (the settings' own entries
// are held to the settings table beside it).
TEST(ProgramOptions, ManualPageListsExactlyTheTablesOptions)
{
    const ManPage page = ReadManPage(ORINTHAL_MAN_PAGE);
    ASSERT_FALSE(page.entries.empty());
    const std::set<std::string> table = ProgramOptionSpellings();
    for (const std::string& spelling : table) {
        EXPECT_EQ(page.entries.count(spelling), 1u) << spelling << " has no entry in the manual page";
    }
    for (const auto& entry : page.entries) {
        const std::string& spelling = entry.first;
        // Settings' entries, in either spelling, are let through here; their own test holds them
        // to the settings table.
        const bool setting = std::any_of(std::begin(SettingRows), std::end(SettingRows), [&](const SettingRow& row) {
            return spelling == std::string("--") + row.Option || spelling == std::string("--no-") + row.Option;
        });
        EXPECT_TRUE(setting || table.count(spelling) == 1) << spelling << " is in the manual page, not in the table";
    }
}

// --help shows each option of the table at the start of a line, with its
// argument, and the parser knows each of them.
TEST(ProgramOptions, HelpAndParserFollowTheTable)
{
    const std::string help = UsageText();
    for (const ProgramOption& row : ProgramOptions()) {
        SCOPED_TRACE(row.Name);
        // If the row has an argument, it is appended after one space, and help must show the two
        // together.
        std::string spelling = std::string("--") + row.Name + (row.Argument ? std::string(" ") + row.Argument : "");
        // The spelling must follow a newline and two spaces, or a ", " after another spelling on
        // the same line.
        const bool atLineStart = help.find("\n  " + spelling) != std::string::npos ||
                                 help.find(", " + spelling) != std::string::npos;
        EXPECT_TRUE(atLineStart) << spelling;
        // negated starts true, so the check below passes only if the lookup sets it false.
        bool negated = true;
        // The lookup takes the name without dashes and must return the very row of the table,
        // compared by address.
        EXPECT_EQ(FindProgramOption(row.Name, &negated), &row);
        EXPECT_FALSE(negated);
        if (row.Negation != nullptr) {
            EXPECT_EQ(FindProgramOption(row.Negation, &negated), &row);
            EXPECT_TRUE(negated);
        }
    }
}

}  // namespace
