// What the dialog shows for a stored record, and what OK stores for what
// the controls hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/dialog_controls.h"
#include "settings/settings_store.h"
#include "tests/support/same_settings.h"

namespace {

// Default settings whose Text holds exactly these bytes, with the rest zeroed so that shorter text
// ends at a zero; length must not exceed the field's size.
SaverSettings WithText(const char* bytes, size_t length)
{
    SaverSettings settings = DefaultSettings();
    std::memset(settings.Text, 0, sizeof settings.Text);
    std::memcpy(settings.Text, bytes, length);
    return settings;
}

// Reads up to the first zero, or the whole field if there is none, so an unterminated field is
// never read past its end.
std::string StoredText(const SaverSettings& settings)
{
    return std::string(settings.Text, strnlen(settings.Text, sizeof settings.Text));
}

DialogControlsRecord DefaultControls()
{
    return ControlsFromSettings(DefaultSettings());
}

TEST(DialogControls, DefaultsShowAsStoredAndSaveUnchanged)
{
    const DialogControlsRecord controls = DefaultControls();
    EXPECT_EQ(controls.Number, 2000);
    EXPECT_EQ(controls.RotateSpeed, 1);
    EXPECT_EQ(controls.TravelSpeed, 13);
    EXPECT_EQ(controls.CycleLength, 30);
    EXPECT_EQ(controls.Text, "Starry Starry Night");
    EXPECT_TRUE(controls.Background);
    EXPECT_FALSE(controls.TextOn);
    EXPECT_TRUE(controls.RotateX && controls.RotateY && controls.RotateZ);

    SaverSettings saved{};
    // The 0x5A fill makes any byte that SettingsFromControls leaves unwritten differ from the
    // defaults.
    std::memset(saved.Text, 0x5A, sizeof saved.Text);
    SettingsFromControls(controls, saved);
    // The text with its zero fill.
    ExpectSameSettings(DefaultSettings(), saved, true);
}

// Pairs a record field with its slider through member pointers, so one loop covers all four
// sliders: stored is the raw record value, shown what the slider must display.
struct SliderCase {
    const char* name;
    int32_t SaverSettings::*field;
    int DialogControlsRecord::*control;
    int stored;
    int shown;
};

TEST(DialogControls, StoredSliderValuesShowWithinRangeAndSaveAsShown)
{
    // The ranges these cases pin down are Number 1000..5000, RotateSpeed 1..4, TravelSpeed 10..30
    // and CycleLength 10..120; INT32_MIN and INT32_MAX check that clamping works at the extremes
    // of the type. For example, 5001 shows as 5000 and 0 cycles show as 10.
    const SliderCase cases[] = {
        {"Number below", &SaverSettings::Number, &DialogControlsRecord::Number, 500, 1000},
        {"Number above", &SaverSettings::Number, &DialogControlsRecord::Number, 5001, 5000},
        {"Number negative", &SaverSettings::Number, &DialogControlsRecord::Number, INT32_MIN, 1000},
        {"Number at low end", &SaverSettings::Number, &DialogControlsRecord::Number, 1000, 1000},
        {"Number inside", &SaverSettings::Number, &DialogControlsRecord::Number, 3333, 3333},
        {"RotateSpeed zero", &SaverSettings::RotateSpeed, &DialogControlsRecord::RotateSpeed, 0, 1},
        {"RotateSpeed above", &SaverSettings::RotateSpeed, &DialogControlsRecord::RotateSpeed, 9, 4},
        {"RotateSpeed at high end", &SaverSettings::RotateSpeed, &DialogControlsRecord::RotateSpeed, 4, 4},
        {"TravelSpeed below", &SaverSettings::TravelSpeed, &DialogControlsRecord::TravelSpeed, 9, 10},
        {"TravelSpeed above", &SaverSettings::TravelSpeed, &DialogControlsRecord::TravelSpeed, INT32_MAX, 30},
        {"CycleLength zero", &SaverSettings::CycleLength, &DialogControlsRecord::CycleLength, 0, 10},
        {"CycleLength above", &SaverSettings::CycleLength, &DialogControlsRecord::CycleLength, 121, 120},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaverSettings settings = DefaultSettings();
        settings.*c.field = c.stored;
        const DialogControlsRecord controls = ControlsFromSettings(settings);
        EXPECT_EQ(controls.*c.control, c.shown);
        // Saving the shown value stores it unchanged, so OK on an untouched dialog replaces an
        // out-of-range record value with the clamped one.
        SettingsFromControls(controls, settings);
        EXPECT_EQ(settings.*c.field, c.shown);
    }
}

// Each control is set one step past its range, and saving clamps it again, so the record ends
// within range even if the controls are not.
TEST(DialogControls, SlidersReadBackWithinRange)
{
    DialogControlsRecord controls = DefaultControls();
    controls.Number = 999;
    controls.RotateSpeed = 5;
    controls.TravelSpeed = 31;
    controls.CycleLength = 9;
    SaverSettings settings = DefaultSettings();
    SettingsFromControls(controls, settings);
    EXPECT_EQ(settings.Number, 1000);
    EXPECT_EQ(settings.RotateSpeed, 4);
    EXPECT_EQ(settings.TravelSpeed, 30);
    EXPECT_EQ(settings.CycleLength, 10);
}

// Flags are bytes in the record. Any nonzero value, such as 0x80 or 0xFF, shows as checked, and
// saving normalises it to exactly 1.
TEST(DialogControls, AnyNonzeroFlagShowsCheckedAndSavesAsOne)
{
    for (uint8_t stored : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{0x80}, uint8_t{0xFF}}) {
        SCOPED_TRACE(static_cast<int>(stored));
        SaverSettings settings = DefaultSettings();
        settings.Background = settings.TextOn = settings.RotateX = settings.RotateY = settings.RotateZ = stored;
        const DialogControlsRecord controls = ControlsFromSettings(settings);
        const bool on = stored != 0;
        EXPECT_EQ(controls.Background, on);
        EXPECT_EQ(controls.TextOn, on);
        EXPECT_EQ(controls.RotateX, on);
        EXPECT_EQ(controls.RotateY, on);
        EXPECT_EQ(controls.RotateZ, on);
        SettingsFromControls(controls, settings);
        const uint8_t saved = on ? 1 : 0;
        EXPECT_EQ(settings.Background, saved);
        EXPECT_EQ(settings.TextOn, saved);
        EXPECT_EQ(settings.RotateX, saved);
        EXPECT_EQ(settings.RotateY, saved);
        EXPECT_EQ(settings.RotateZ, saved);
    }
}

// Checking exactly one box at a time catches a box read into the wrong flag: only the flag
// matching the checked box may be 1.
TEST(DialogControls, EachFlagReadsBackFromItsOwnCheckBox)
{
    bool DialogControlsRecord::*boxes[] = {&DialogControlsRecord::Background, &DialogControlsRecord::TextOn,
                                           &DialogControlsRecord::RotateX, &DialogControlsRecord::RotateY,
                                           &DialogControlsRecord::RotateZ};
    uint8_t SaverSettings::*flags[] = {&SaverSettings::Background, &SaverSettings::TextOn,
                                             &SaverSettings::RotateX, &SaverSettings::RotateY,
                                             &SaverSettings::RotateZ};
    for (size_t checked = 0; checked < 5; ++checked) {
        DialogControlsRecord controls = DefaultControls();
        for (size_t i = 0; i < 5; ++i) controls.*boxes[i] = i == checked;
        SaverSettings settings = DefaultSettings();
        SettingsFromControls(controls, settings);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(settings.*flags[i], i == checked ? 1 : 0) << checked << " " << i;
    }
}

// Valid UTF-8 shows unchanged. In the damaged record, the lone E9 and the trailing C3 each show as
// '?', giving "a?z?".
TEST(DialogControls, StoredTextShowsAsItIs)
{
    struct {
        const char* name;
        std::string stored;
        std::string shown;
    } cases[] = {
        {"ASCII", "Hello", "Hello"},
        {"accented letters and the euro sign", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"malformed bytes of a damaged record", "a\xE9z\xC3", "a?z?"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ControlsFromSettings(WithText(c.stored.data(), c.stored.size())).Text, c.shown);
    }
}

// With no zero byte in the field, the shown text stops at 69 bytes instead of running over the
// field.
TEST(DialogControls, StoredTextWithoutZeroEndsAtTheLimit)
{
    SaverSettings settings = DefaultSettings();
    std::memset(settings.Text, 'A', sizeof settings.Text);
    EXPECT_EQ(ControlsFromSettings(settings).Text, std::string(69, 'A'));
}

// Valid UTF-8, four-byte sequences included, is stored byte for byte; a malformed byte such as FF
// is stored as '?'.
TEST(DialogControls, TextSavesAsTyped)
{
    struct {
        const char* name;
        std::string typed;
        std::string stored;
    } cases[] = {
        {"ASCII", "Starry", "Starry"},
        {"accented letters", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"Japanese and a star", "\xE3\x81\x93\xE2\x98\x85", "\xE3\x81\x93\xE2\x98\x85"},
        {"outside the basic plane", "b\xF0\x9F\x8C\x8C" "c", "b\xF0\x9F\x8C\x8C" "c"},
        {"malformed", "a\xFF" "b", "a?b"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogControlsRecord controls = DefaultControls();
        controls.Text = c.typed;
        SaverSettings settings = DefaultSettings();
        // The 'x' fill checks that every byte after the stored text is zeroed, not only the one
        // right after it.
        std::memset(settings.Text, 'x', sizeof settings.Text);
        SettingsFromControls(controls, settings);
        EXPECT_EQ(StoredText(settings), c.stored);
        for (size_t i = c.stored.size(); i < sizeof settings.Text; ++i) ASSERT_EQ(settings.Text[i], 0) << "byte " << i;
    }
}

// The cap counts characters, not bytes: seventy copies of a one- to four-byte character keep
// exactly the first 69 whole characters.
TEST(DialogControls, SeventyCharactersSaveTheFirstSixtyNine)
{
    const char* characters[] = {"x", "\xC3\xA9", "\xE2\x82\xAC", "\xD0\x96", "\xE3\x81\x8B", "\xF0\x9F\x8C\x8C"};
    for (const char* character : characters) {
        SCOPED_TRACE(character);
        DialogControlsRecord controls = DefaultControls();
        controls.Text.clear();
        for (int i = 0; i < 70; ++i) controls.Text += character;
        SaverSettings settings = DefaultSettings();
        SettingsFromControls(controls, settings);
        std::string expected;
        for (int i = 0; i < 69; ++i) expected += character;
        EXPECT_EQ(StoredText(settings), expected);
    }
}

// Both edit boxes refuse a 70th character as it is typed, rather than take
// it and drop it on save.
TEST(DialogControls, TheEditBoxTakesSixtyNineCharacters)
{
    // TextEditLimit must equal the 69-character cap that saving applies.
    EXPECT_EQ(TextEditLimit, 69);
}

// Latin, Cyrillic, Japanese and Arabic text in one string goes from record to controls and back to
// a fresh record unchanged.
TEST(DialogControls, TextRoundTripsThroughTheDialog)
{
    const std::string text = "Caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE3\x81\x93\xE3\x82\x93 "
                             "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
    SaverSettings settings = WithText(text.data(), text.size());
    SaverSettings saved = DefaultSettings();
    SettingsFromControls(ControlsFromSettings(settings), saved);
    EXPECT_EQ(StoredText(saved), text);
}

}  // namespace
