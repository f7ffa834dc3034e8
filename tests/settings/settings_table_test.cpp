// The documents that list the settings say what the settings table says:
// xscreensaver's config file (parsed with GMarkup) and the manual page.
#include <gtest/gtest.h>

#include <glib.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "settings/settings_table.h"
#include "tests/support/man_page.h"

namespace {

// Builds the two-dash spelling that both the config's arg attributes and the manual page's entries
// use, for example Option "rotate-x" gives "--rotate-x".
std::string Dashed(const SettingRow& row)
{
    return std::string("--") + row.Option;
}

// --- orinthal.xml ---

using Attributes = std::map<std::string, std::string>;

// Holds every element of the config that carries an id attribute, keyed by that id; error stays
// empty unless the file could not be read or parsed, and the test asserts it is empty before it
// looks at byId.
struct XmlControls {
    // Each entry keeps the element's name and all its attributes; if two elements share an id, the
    // one parsed later replaces the earlier one.
    std::map<std::string, std::pair<std::string, Attributes>> byId;  // id -> element, attributes
    std::string error;
};

// GMarkup start-element callback: names and values are parallel arrays ended by a null name, and
// data is the XmlControls given to the context; elements with no id are skipped, and no error is
// ever raised, so parsing always goes on.
void OnStart(GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values, gpointer data,
             GError**)
{
    Attributes attributes;
    // A repeated attribute name keeps the last value.
    for (int i = 0; names[i] != nullptr; ++i) attributes[names[i]] = values[i];
    const auto id = attributes.find("id");
    if (id != attributes.end()) {
        static_cast<XmlControls*>(data)->byId[id->second] = {name, attributes};
    }
}

// Reads the file, converts it to UTF-8 and parses it with OnStart as the only callback; any
// failure leaves a message in error, and an empty read is treated as unreadable.
XmlControls ReadXmlControls()
{
    XmlControls controls;
    const std::string latin1 = ReadFile(ORINTHAL_XML);
    if (latin1.empty()) {
        controls.error = "cannot read " ORINTHAL_XML;
        return controls;
    }
    // The file declares ISO-8859-1; GMarkup reads UTF-8.
    gsize written = 0;
    // written receives the converted length, which is passed on as the parse length; the returned
    // buffer is released with g_free at the end.
    gchar* utf8 = g_convert(latin1.data(), latin1.size(), "UTF-8", "ISO-8859-1", nullptr, &written, nullptr);
    GMarkupParser parser{};
    parser.start_element = OnStart;
    // The context gets &controls as user data, which OnStart casts back; controls outlives the
    // context because the context is freed before return.
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &controls, nullptr);
    GError* error = nullptr;
    // end_parse reports input that stops inside an element; because of the ||, it runs only when
    // the chunk itself parsed.
    if (!g_markup_parse_context_parse(context, utf8, static_cast<gssize>(written), &error) ||
        !g_markup_parse_context_end_parse(context, &error)) {
        // The message is copied into the string before the GError is freed below.
        controls.error = error != nullptr ? error->message : "parse error";
    }
    if (error != nullptr) g_error_free(error);
    g_markup_parse_context_free(context);
    g_free(utf8);
    return controls;
}

// The control's id is the option without its dashes ("rotate-x": "rotatex").
std::string XmlId(const SettingRow& row)
{
    std::string id;
    for (const char* c = row.Option; *c != '\0'; ++c) {
        // Every dash is dropped, not only the first, so "rotate-speed" gives "rotatespeed".
        if (*c != '-') id += *c;
    }
    return id;
}

// A missing attribute yields an empty string, so an expected "" passes both when the attribute is
// absent and when it is empty.
std::string Attribute(const Attributes& attributes, const char* name)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}

TEST(SettingsTable, XscreensaverConfigHasEverySettingWithItsRangeAndDefault)
{
    const XmlControls controls = ReadXmlControls();
    ASSERT_EQ(controls.error, "");
    std::set<std::string> settingIds;
    for (const SettingRow& row : SettingRows) {
        SCOPED_TRACE(row.Name);
        const std::string id = XmlId(row);
        settingIds.insert(id);
        // ASSERT ends the test at the first missing control, since at() below would throw for it.
        ASSERT_EQ(controls.byId.count(id), 1u) << "no control " << id;
        const auto& [element, attributes] = controls.byId.at(id);
        switch (row.Kind) {
        case SettingKind::Number:
            EXPECT_EQ(element, "number");
            EXPECT_EQ(Attribute(attributes, "arg"), Dashed(row) + " %");
            // Range and default are compared as the decimal text to_string makes, so the config
            // must write "1000", not "1000.0" or "01000".
            EXPECT_EQ(Attribute(attributes, "low"), std::to_string(row.Minimum));
            EXPECT_EQ(Attribute(attributes, "high"), std::to_string(row.Maximum));
            EXPECT_EQ(Attribute(attributes, "default"), std::to_string(row.Default));
            break;
        case SettingKind::Flag:
            // The panel adds a flag only for a box changed from its default.
            EXPECT_EQ(element, "boolean");
            // A flag that is on by default is only given as its "--no-" form and one that is off
            // only as its plain form, e.g. a default of 1 needs arg-unset "--no-background" and no
            // arg-set.
            if (row.Default != 0) {
                EXPECT_EQ(Attribute(attributes, "arg-unset"), "--no-" + std::string(row.Option));
                EXPECT_EQ(Attribute(attributes, "arg-set"), "");
            } else {
                EXPECT_EQ(Attribute(attributes, "arg-set"), Dashed(row));
                EXPECT_EQ(Attribute(attributes, "arg-unset"), "");
            }
            break;
        case SettingKind::Text:
            EXPECT_EQ(element, "string");
            EXPECT_EQ(Attribute(attributes, "arg"), Dashed(row) + " %");
            // The default text need only appear somewhere inside the label.
            EXPECT_NE(Attribute(attributes, "_label").find(row.DefaultText), std::string::npos)
                << "the empty field's label names the default text";
            break;
        }
    }
    // Besides the settings the panel has only the frame rate and its display.
    for (const auto& [id, control] : controls.byId) {
        // Only delay and showfps are let through; any other id that is not in settingIds fails, so
        // an extra control in the config is caught.
        if (id != "delay" && id != "showfps") {
            EXPECT_EQ(settingIds.count(id), 1u) << "control " << id << " is no setting of the table";
        }
    }
}

// --- orinthal.6 ---

bool Contains(const std::string& text, const std::string& pattern)
{
    // The pattern is compiled on each call; table values are inserted as they are, so they take
    // part in the regular expression.
    return std::regex_search(text, std::regex(pattern));
}

TEST(SettingsTable, ManualPageDescribesEverySettingWithItsRangeAndDefault)
{
    const ManPage page = ReadManPage(ORINTHAL_MAN_PAGE);
    ASSERT_FALSE(page.synopsis.empty());
    for (const SettingRow& row : SettingRows) {
        SCOPED_TRACE(row.Name);
        std::vector<std::string> spellings = {Dashed(row)};
        // A flag has two spellings, and each needs its own bracketed synopsis item and its own
        // entry.
        if (row.Kind == SettingKind::Flag) spellings.push_back("--no-" + std::string(row.Option));
        for (const std::string& spelling : spellings) {
            EXPECT_NE(page.synopsis.find("[" + spelling), std::string::npos) << spelling << " not in the synopsis";
            EXPECT_EQ(page.entries.count(spelling), 1u) << spelling << " has no entry";
        }
        const auto entry = page.entries.find(Dashed(row));
        // A missing entry has already failed above; skipping avoids dereferencing end().
        if (entry == page.entries.end()) continue;
        const std::string& text = entry->second;
        switch (row.Kind) {
        case SettingKind::Number:
            // "1000 to 5000", or with words: "1 (slow) to 4 (fast)".
            EXPECT_TRUE(Contains(text, "\\b" + std::to_string(row.Minimum) + "( \\([a-z]+\\))? to " +
                                           std::to_string(row.Maximum) + "\\b"))
                << text;
            EXPECT_TRUE(Contains(text, "Default " + std::to_string(row.Default) + "\\.")) << text;
            break;
        case SettingKind::Flag:
            // A nonzero Default expects "Default: on." and zero "Default: off.", with "all three "
            // allowed before the word.
            EXPECT_TRUE(Contains(text, std::string("Default: (all three )?") + (row.Default != 0 ? "on" : "off") +
                                           "\\."))
                << text;
            break;
        case SettingKind::Text:
            // TextCharacterLimit is the same limit the parser applies when it cuts a message.
            EXPECT_TRUE(Contains(text, "cut after " + std::to_string(TextCharacterLimit) + " characters")) << text;
            EXPECT_TRUE(Contains(text, "Default \"" + std::string(row.DefaultText) + "\"")) << text;
            break;
        }
    }
}

}  // namespace
