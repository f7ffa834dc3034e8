// orinthal.xml: well-formed, in the vocabulary of the hack config files
// that the xscreensaver packages ship, and mapping its controls onto the
// saver's flags with the dialog's ranges and the stored defaults.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/dialog_controls.h"
#include "settings/settings_store.h"
#include "shell/options/command_line.h"
#include "tests/support/read_file.h"

namespace {

// One start tag as GMarkup reports it. End tags and text are not kept, so tests can check names
// and attributes but never content or nesting.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// ok is true only when both the parse and its end succeed. elements is filled as tags arrive, so
// after a failure it can still hold the tags read before the error.
struct ParsedConfig {
    bool ok = false;
    std::string error;
    std::vector<Element> elements;  // in document order
};

// names and values are parallel arrays ending at a null name. data is the ParsedConfig handed to
// the parse context. The GError is never set here, so this callback never stops the parse.
void OnStart(GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values, gpointer data,
             GError**)
{
    Element element{name, {}};
    for (int i = 0; names[i] != nullptr; ++i) element.attributes[names[i]] = values[i];
    static_cast<ParsedConfig*>(data)->elements.push_back(std::move(element));
}

// The packaged files declare ISO-8859-1; the parser reads UTF-8.
ParsedConfig ParseConfig(const std::filesystem::path& path)
{
    ParsedConfig parsed;
    std::string text = ReadFile(path);
    // An empty file reads the same as a missing one: ok stays false with "cannot read".
    if (text.empty()) {
        parsed.error = "cannot read " + path.string();
        return parsed;
    }
    // Only this exact declaration, with double quotes and capitals, triggers conversion. Any other
    // encoding is handed to the parser unchanged.
    if (text.find("encoding=\"ISO-8859-1\"") != std::string::npos) {
        gsize written = 0;
        // written receives the length of the converted text without its terminating nul. That
        // length, not strlen, sets the new size.
        gchar* utf8 = g_convert(text.data(), text.size(), "UTF-8", "ISO-8859-1", nullptr, &written, nullptr);
        if (utf8 == nullptr) {
            parsed.error = "not ISO-8859-1";
            return parsed;
        }
        text.assign(utf8, written);
        g_free(utf8);
    }
    GMarkupParser parser{};
    parser.start_element = OnStart;
    // With G_MARKUP_PREFIX_ERROR_POSITION, error messages start with the line and character where
    // the parse failed.
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, &parsed, nullptr);
    GError* error = nullptr;
    // Because of &&, end_parse runs only after a successful parse, so error is set at most once.
    parsed.ok = g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()), &error) &&
                g_markup_parse_context_end_parse(context, &error);
    if (error != nullptr) {
        parsed.error = error->message;
        g_error_free(error);
    }
    g_markup_parse_context_free(context);
    return parsed;
}

// The file under test; every test below reads it again rather than sharing one parse.
const std::filesystem::path OurConfig = ORINTHAL_XML;
// The installed config files that decide which elements and attributes count as valid; the
// vocabulary test fails if this directory is absent.
const std::filesystem::path PackagedConfigs = "/usr/share/xscreensaver/config";

// xscreensaver's settings program reads the file with libxml2, which is
// stricter than GMarkup (it refuses "--" inside a comment, for one).
TEST(XscreensaverConfig, LibxmlFindsItWellFormed)
{
    // Kept in a named string because argv points into its buffer for the whole spawn.
    const std::string path = OurConfig.string();
    gchar* argv[] = {const_cast<gchar*>("xmllint"), const_cast<gchar*>("--noout"), const_cast<gchar*>(path.c_str()),
                     nullptr};
    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // PATH is searched for xmllint and only its stderr is captured. The assertion fails only when
    // xmllint cannot be started, not when it rejects the file.
    ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &errors, &status,
                             &error))
        << "cannot run xmllint (libxml2-utils): " << (error ? error->message : "");
    const std::string message = errors ? errors : "";
    g_free(errors);
    // Both checks are needed: a warning on stderr fails the test even with exit status zero, since
    // --noout prints nothing for a clean file.
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << message;
    EXPECT_EQ(message, "");
}

// The description ends as the packaged ones do, with a "Written by ...;
// year." line.
TEST(XscreensaverConfig, DescriptionEndsWithTheAuthorsLine)
{
    const std::string text = ReadFile(OurConfig);
    const size_t open = text.find("<_description>");
    const size_t close = text.find("</_description>");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    // Runs from the opening tag up to, not including, the closing one.
    std::string description = text.substr(open, close - open);
    // Only trailing spaces and newlines are stripped; a trailing tab would stay and break the
    // regex.
    description.erase(description.find_last_not_of(" \n") + 1);
    // If the description has no newline, rfind gives npos and npos + 1 wraps to 0, so the whole
    // text is tested as one line.
    const std::string lastLine = description.substr(description.rfind('\n') + 1);
    EXPECT_TRUE(g_regex_match_simple("^Written by [^;]+; [0-9]{4}\\.$", lastLine.c_str(), GRegexCompileFlags(0),
                                     GRegexMatchFlags(0)))
        << lastLine;
}

TEST(XscreensaverConfig, IsWellFormed)
{
    const ParsedConfig parsed = ParseConfig(OurConfig);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_FALSE(parsed.elements.empty());
    // Elements are kept in document order, so the first one is the root. at() throws when an
    // attribute is missing, and gtest reports that as a failure.
    const Element& root = parsed.elements.front();
    EXPECT_EQ(root.name, "screensaver");
    EXPECT_EQ(root.attributes.at("name"), "orinthal");
    EXPECT_EQ(root.attributes.at("_label"), "Orinthal");
    EXPECT_EQ(root.attributes.at("gl"), "yes");
}

TEST(XscreensaverConfig, UsesOnlyTheVocabularyOfThePackagedConfigs)
{
    ASSERT_TRUE(std::filesystem::is_directory(PackagedConfigs))
        << PackagedConfigs << " is missing: install xscreensaver-data and xscreensaver-gl";
    // The union over all parsed packaged files: element name to every attribute name seen on it.
    // Values are ignored.
    std::map<std::string, std::set<std::string>> vocabulary;  // element -> its attributes
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PackagedConfigs)) {
        if (entry.path().extension() != ".xml") continue;
        const ParsedConfig parsed = ParseConfig(entry.path());
        if (!parsed.ok) continue;  // judge only by files that themselves parse
        ++files;
        for (const Element& element : parsed.elements) {
            auto& attributes = vocabulary[element.name];
            for (const auto& [name, value] : element.attributes) attributes.insert(name);
        }
    }
    // Guards against passing by accident when no packaged file parses and the vocabulary is empty.
    ASSERT_GT(files, 0) << "no packaged config file could be read";

    const ParsedConfig ours = ParseConfig(OurConfig);
    ASSERT_TRUE(ours.ok) << ours.error;
    for (const Element& element : ours.elements) {
        const auto known = vocabulary.find(element.name);
        // ASSERT stops at the first unknown element, while attributes use EXPECT so every stray
        // attribute of a known element is reported.
        ASSERT_NE(known, vocabulary.end()) << "element <" << element.name << "> is not used by any packaged config";
        for (const auto& [name, value] : element.attributes) {
            EXPECT_EQ(known->second.count(name), 1u)
                << "attribute " << name << " of <" << element.name << "> is not used by any packaged config";
        }
    }
}

// One control of the file, with what xscreensaver's settings panel adds to
// the command line for it.
struct Control {
    // The element name the control came from.
    std::string kind;  // number, boolean, string
    std::map<std::string, std::string> attributes;
};

// Keyed by id, so a later control with a repeated id replaces the earlier one; duplicates show
// only as a smaller size. A failed parse is not checked here, and at() throws on a control without
// an id.
std::map<std::string, Control> Controls()
{
    std::map<std::string, Control> controls;
    for (const Element& element : ParseConfig(OurConfig).elements) {
        if (element.name == "number" || element.name == "boolean" || element.name == "string") {
            controls[element.attributes.at("id")] = {element.name, element.attributes};
        }
    }
    return controls;
}

// Returns an empty string when the attribute is absent, so absent and empty-valued look the same
// to every test.
std::string Attribute(const Control& control, const char* name)
{
    const auto found = control.attributes.find(name);
    return found == control.attributes.end() ? std::string() : found->second;
}

TEST(XscreensaverConfig, SlidersMatchTheDialogRangesAndDefaults)
{
    const SaverSettings defaults = DefaultSettings();
    struct {
        const char* id;
        const char* arg;
        SliderRange range;
        int defaultValue;
        // "invert" only for the delay slider; the others must carry no convert attribute, which
        // reads as "".
        const char* convert;
    } sliders[] = {
        {"number", "--number %", NumberRange, defaults.Number, ""},
        {"rotatespeed", "--rotate-speed %", RotateSpeedRange, defaults.RotateSpeed, ""},
        {"travelspeed", "--travel-speed %", TravelSpeedRange, defaults.TravelSpeed, ""},
        {"cyclelength", "--cycle-length %", CycleLengthRange, defaults.CycleLength, ""},
        // As the GL hacks' "Frame rate" slider: the delay, shown inverted;
        // its default keeps the 50 ms tick.
        {"delay", "--delay %", {0, 100000, 0}, DefaultFrameDelayUs, "invert"},
    };
    const auto controls = Controls();
    for (const auto& slider : sliders) {
        SCOPED_TRACE(slider.id);
        ASSERT_EQ(controls.count(slider.id), 1u);
        const Control& control = controls.at(slider.id);
        EXPECT_EQ(control.kind, "number");
        EXPECT_EQ(Attribute(control, "type"), "slider");
        EXPECT_EQ(Attribute(control, "arg"), slider.arg);
        // Whole numbers throughout, so the panel passes integers.
        EXPECT_EQ(Attribute(control, "low"), std::to_string(slider.range.Minimum));
        EXPECT_EQ(Attribute(control, "high"), std::to_string(slider.range.Maximum));
        EXPECT_EQ(Attribute(control, "default"), std::to_string(slider.defaultValue));
        EXPECT_EQ(Attribute(control, "convert"), slider.convert);
    }
}

TEST(XscreensaverConfig, CheckBoxesAndTextAddAFlagOnlyWhenChangedFromTheDefault)
{
    const SaverSettings defaults = DefaultSettings();
    // A box that is on by default adds its "off" flag when unchecked
    // (arg-unset); one that is off by default adds its "on" flag (arg-set).
    struct {
        const char* id;
        bool onByDefault;
        const char* flag;
    } boxes[] = {
        {"background", defaults.Background != 0, "--no-background"},
        {"text", defaults.TextOn != 0, "--text"},
        {"rotatex", defaults.RotateX != 0, "--no-rotate-x"},
        {"rotatey", defaults.RotateY != 0, "--no-rotate-y"},
        {"rotatez", defaults.RotateZ != 0, "--no-rotate-z"},
        {"showfps", false, "--fps"},
    };
    const auto controls = Controls();
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.id);
        ASSERT_EQ(controls.count(box.id), 1u);
        const Control& control = controls.at(box.id);
        EXPECT_EQ(control.kind, "boolean");
        // For a box on by default, the flag must sit in arg-unset, and arg-set must be absent.
        EXPECT_EQ(Attribute(control, box.onByDefault ? "arg-unset" : "arg-set"), box.flag);
        EXPECT_EQ(Attribute(control, box.onByDefault ? "arg-set" : "arg-unset"), "");
    }
    // An empty text field adds nothing; a text replaces the stored one.
    ASSERT_EQ(controls.count("message"), 1u);
    EXPECT_EQ(controls.at("message").kind, "string");
    EXPECT_EQ(Attribute(controls.at("message"), "arg"), "--message %");
    // Five sliders, six check boxes and one text field. A repeated id would shrink this count.
    EXPECT_EQ(controls.size(), 12u) << "one control for each of the ten settings, the frame rate and its display";
}

TEST(XscreensaverConfig, CommandAddsOnlyRoot)
{
    std::vector<std::string> commands;
    for (const Element& element : ParseConfig(OurConfig).elements) {
        if (element.name == "command") commands.push_back(element.attributes.at("arg"));
    }
    // Exactly one command element, whose arg is "--root"; a second command would fail the
    // comparison.
    EXPECT_EQ(commands, std::vector<std::string>{"--root"});
}

// The arguments xscreensaver's settings panel passes for a choice of
// control values: the command's own, then each control that differs from
// its default. Values are given by control id; absent ones stay at default.
std::vector<std::string> PanelArguments(const std::map<std::string, std::string>& values)
{
    // Command args come first, in document order, before any control's flag.
    std::vector<std::string> arguments;
    for (const Element& element : ParseConfig(OurConfig).elements) {
        if (element.name == "command") arguments.push_back(element.attributes.at("arg"));
    }
    // Keeps only the text before the first space as the flag, then adds the value as its own
    // argument if the pattern has a %. Example: "--rotate-speed %" with "4" gives
    // "--rotate-speed", "4". A pattern without a space is taken whole.
    auto substituted = [&](const std::string& pattern, const std::string& value) {
        const size_t percent = pattern.find('%');
        const size_t space = pattern.find(' ');
        arguments.push_back(pattern.substr(0, space));
        if (percent != std::string::npos) arguments.push_back(value);
    };
    // Controls are visited in id order, not file order, so flags come out sorted by control id.
    for (const auto& [id, control] : Controls()) {
        const auto chosen = values.find(id);
        if (chosen == values.end()) continue;
        if (control.kind == "number") {
            // Numbers are compared to the default as strings, so "050" against a default of "50"
            // would count as changed.
            if (chosen->second != Attribute(control, "default")) substituted(Attribute(control, "arg"), chosen->second);
        } else if (control.kind == "string") {
            if (!chosen->second.empty()) substituted(Attribute(control, "arg"), chosen->second);
        } else {
            // Any value other than "on" counts as unchecked.
            const bool checked = chosen->second == "on";
            const std::string set = Attribute(control, "arg-set");
            const std::string unset = Attribute(control, "arg-unset");
            if (checked && !set.empty()) arguments.push_back(set);
            if (!checked && !unset.empty()) arguments.push_back(unset);
        }
    }
    return arguments;
}

// Each value is meant to differ from its control's default, so every control adds its flag; the
// override test below relies on that.
const std::map<std::string, std::string> EverythingChanged = {
    {"number", "1000"},      {"rotatespeed", "4"},  {"travelspeed", "30"}, {"cyclelength", "120"},
    {"background", "off"},   {"text", "on"},        {"rotatex", "off"},    {"rotatey", "off"},
    {"rotatez", "off"},      {"message", "Caf\xC3\xA9 at night"}, {"delay", "100000"}, {"showfps", "on"},
};

TEST(XscreensaverConfig, DefaultsPassNoSettings)
{
    const SaverSettings defaults = DefaultSettings();
    const std::map<std::string, std::string> atDefaults = {
        {"number", std::to_string(defaults.Number)},
        {"rotatespeed", std::to_string(defaults.RotateSpeed)},
        {"travelspeed", std::to_string(defaults.TravelSpeed)},
        {"cyclelength", std::to_string(defaults.CycleLength)},
        {"background", "on"}, {"text", "off"}, {"rotatex", "on"}, {"rotatey", "on"}, {"rotatez", "on"},
        {"message", ""}, {"delay", std::to_string(DefaultFrameDelayUs)}, {"showfps", "off"},
    };
    // At defaults, only the command's own "--root" remains.
    EXPECT_EQ(PanelArguments(atDefaults), std::vector<std::string>{"--root"});
}

TEST(XscreensaverConfig, EveryChangedControlBecomesTheMatchingOverride)
{
    const CommandLineResult parsed = ParseCommandLine(PanelArguments(EverythingChanged));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.mode, SaverMode::Root);
    const SettingsOverrides& o = parsed.options.overrides;
    EXPECT_EQ(o.Number, 1000);
    EXPECT_EQ(o.RotateSpeed, 4);
    EXPECT_EQ(o.TravelSpeed, 30);
    EXPECT_EQ(o.CycleLength, 120);
    EXPECT_EQ(o.Background, 0);
    EXPECT_EQ(o.TextOn, 1);
    EXPECT_EQ(o.RotateX, 0);
    EXPECT_EQ(o.RotateY, 0);
    EXPECT_EQ(o.RotateZ, 0);
    EXPECT_EQ(o.Text, std::string("Caf\xC3\xA9 at night"));
    // The delay lands in the options themselves, not in the settings overrides.
    EXPECT_EQ(parsed.options.delayUs, 100000);
    EXPECT_TRUE(parsed.options.showFps);
}

TEST(XscreensaverConfig, EverySliderPositionIsAccepted)
{
    const auto controls = Controls();
    for (const char* id : {"number", "rotatespeed", "travelspeed", "cyclelength", "delay"}) {
        const Control& control = controls.at(id);
        // Only the two ends are tried. If an end equals the default, PanelArguments adds nothing
        // for it, and only "--root" is parsed for that case.
        for (const std::string& value : {Attribute(control, "low"), Attribute(control, "high")}) {
            SCOPED_TRACE(std::string(id) + " " + value);
            // Each slider is changed alone, with all other controls left out.
            const CommandLineResult parsed = ParseCommandLine(PanelArguments({{id, value}}));
            EXPECT_TRUE(parsed.ok) << parsed.error;
        }
    }
}

// The installed program takes the panel's arguments: rendered headless here,
// since --root needs a window from xscreensaver.
TEST(XscreensaverConfig, TheProgramRunsWithEveryControlChanged)
{
    std::vector<std::string> arguments = PanelArguments(EverythingChanged);
    ASSERT_EQ(arguments.front(), "--root");
    // "--root" is dropped, and the flags follow a headless snapshot request instead.
    arguments.erase(arguments.begin());
    // Joined with no separator, relying on TempDir ending in one.
    const std::string home = testing::TempDir() + "xml-run-home";
    std::filesystem::create_directories(home);
    const std::string picture = home + "/frame.png";

    std::vector<std::string> command = {ORINTHAL_PROGRAM, "--snapshot", picture, "--size", "64x48", "--seed", "1"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of command, so command must not change again before the spawn.
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Only whether the program takes the flags is asked here. Its leak checks
    // under ASan belong to its own suite: Mesa's allocations, made in a driver
    // unloaded before the check runs, cannot be told apart by library there.
    std::vector<std::string> environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                            "ASAN_OPTIONS=detect_leaks=0"};
    // PATH is the only variable carried over from the test's own environment.
    for (const char* kept : {"PATH"}) {
        if (const char* value = std::getenv(kept)) environment.push_back(std::string(kept) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // The child's stdout is discarded and its stderr captured for the failure messages.
    ASSERT_TRUE(g_spawn_sync(nullptr, argv.data(), envp.data(), G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr,
                             &errors, &status, &error))
        << (error ? error->message : "");
    const std::string message = errors ? errors : "";
    g_free(errors);
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << message;
    // A clean exit is not enough: the snapshot file must also exist.
    EXPECT_TRUE(std::filesystem::exists(picture)) << message;
    // Reached after EXPECT failures but not after a failed ASSERT, which leaves the directory
    // behind.
    std::filesystem::remove_all(home);
}

}  // namespace
