#pragma once
// What every settings backend does alike, the key file as the registry: one
// typed suite, instantiated by each backend's tests with a store of its own.
// A Store type gives:
//   Store()    an empty store (nothing saved yet), and removes it at its end;
//   bool Empty() const
//              nothing was created in it;
//   void StoreNumber(const char* name, const std::vector<unsigned char>& bytes)
//              a number value of these little-endian bytes (one to eight), as
//              tools and administrators write one.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "tests/support/same_settings.h"

// Setting by setting: nothing of the text after its zero is stored.
inline void ExpectSameStoredSettings(const SaverSettings& expected, const SaverSettings& actual)
{
    ExpectSameSettings(expected, actual);
}

template <typename Store>
class SettingsStoreContract : public ::testing::Test {
protected:
    Store store;
    SaverSettings stored = DefaultSettings();  // what is loaded and saved
};

TYPED_TEST_SUITE_P(SettingsStoreContract);

// Whatever the record held before, an empty store gives the defaults, and a
// load creates nothing.
TYPED_TEST_P(SettingsStoreContract, NoStoreGivesTheDefaultsAndCreatesNothing)
{
    SaverSettings& stored = this->stored;
    std::memset(&stored, 0x55, sizeof stored);
    std::memset(stored.Text, 'x', TextFieldBytes);
    LoadSettings(stored);
    ExpectSameStoredSettings(DefaultSettings(), stored);
    EXPECT_TRUE(this->store.Empty());
}

// Every field comes back as saved, values no dialog makes too.
TYPED_TEST_P(SettingsStoreContract, EveryFieldRoundTrips)
{
    struct Case {
        const char* name;
        std::function<void(SaverSettings&)> change;
    };
    const Case cases[] = {
        {"defaults", [](SaverSettings&) {}},
        {"dialog extremes",
         [](SaverSettings& s) {
             s.Number = 5000; s.Background = 0; s.TextOn = 1; s.RotateX = 0; s.RotateY = 0; s.RotateZ = 0;
             s.RotateSpeed = 4; s.TravelSpeed = 30; s.CycleLength = 120;
         }},
        {"values the dialog cannot make",
         [](SaverSettings& s) {
             s.Number = INT_MIN; s.RotateSpeed = INT_MAX; s.TravelSpeed = -1; s.CycleLength = 0;
             s.Background = 2; s.TextOn = 255; s.RotateX = 0x80;
         }},
        {"the longest ASCII text",
         [](SaverSettings& s) {
             std::memset(s.Text, 0, TextFieldBytes);
             std::strcpy(s.Text, "Sixty-nine characters are the most the text field takes, so: 12345678");
         }},
        {"garbage after the terminator",
         [](SaverSettings& s) {
             std::memcpy(s.Text, "Hi\0\x01\xff\0\0zz", 10);
             s.Text[TextFieldBytes - 1] = '\x7f';
         }},
        {"spaces, separators and escapes",
         [](SaverSettings& s) {
             std::memset(s.Text, 0, TextFieldBytes);
             std::strcpy(s.Text, "  [Text] # a=b \\n \\s  ");
         }},
        {"control characters",
         [](SaverSettings& s) {
             std::memset(s.Text, 0, TextFieldBytes);
             std::strcpy(s.Text, "line\none\ttab\r");
         }},
        {"empty text", [](SaverSettings& s) { std::memset(s.Text, 0, TextFieldBytes); }},
    };
    SaverSettings& stored = this->stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaverSettings written = DefaultSettings();
        c.change(written);
        stored = written;
        SaveSettings(stored);
        std::memset(&stored, 0xAA, sizeof stored);
        LoadSettings(stored);
        ExpectSameStoredSettings(written, stored);
    }
}

// A store with one value keeps the defaults of all the others.
TYPED_TEST_P(SettingsStoreContract, AbsentValuesKeepTheirDefaults)
{
    this->store.StoreNumber("Number", {0xB8, 0x0B, 0, 0});  // 3000
    LoadSettings(this->stored);
    SaverSettings expected = DefaultSettings();
    expected.Number = 3000;
    ExpectSameStoredSettings(expected, this->stored);
}

// Administrators' tools write flags as 4-byte numbers (or wider): nonzero is
// on, zero off, whatever the low byte; a one-byte flag is kept as stored.
TYPED_TEST_P(SettingsStoreContract, WideFlagsReadAsOnWhenNonzero)
{
    const struct {
        std::vector<unsigned char> bytes;
        uint8_t flag;
    } cases[] = {
        {{0, 0, 0, 0}, 0},          {{1, 0, 0, 0}, 1}, {{2, 0, 0, 0}, 2}, {{0, 1, 0, 0}, 1},
        {{0, 0, 0, 1}, 1},          {{0xFF, 0xFF, 0xFF, 0xFF}, 1},        {{0, 1}, 1},
        {{0, 0, 0, 0, 1, 0, 0, 0}, 1}, {{0, 0, 0, 0, 0, 0, 0, 0}, 0},     {{0}, 0},
        {{1}, 1},                   {{2}, 2},          {{0xFF}, 255},
    };
    SaverSettings& stored = this->stored;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, flag " << int(c.flag));
        for (const char* name : {"Background", "TextOn", "RotateX", "RotateY", "RotateZ"})
            this->store.StoreNumber(name, c.bytes);
        // Every flag starts opposite to what the value should give.
        const uint8_t opposite = c.flag == 0 ? 1 : 0;
        stored = DefaultSettings();
        stored.Background = stored.TextOn = opposite;
        stored.RotateX = stored.RotateY = stored.RotateZ = opposite;
        LoadSettings(stored);
        SaverSettings expected = DefaultSettings();
        expected.Background = expected.TextOn = c.flag;
        expected.RotateX = expected.RotateY = expected.RotateZ = c.flag;
        ExpectSameStoredSettings(expected, stored);
    }
}

REGISTER_TYPED_TEST_SUITE_P(SettingsStoreContract, NoStoreGivesTheDefaultsAndCreatesNothing, EveryFieldRoundTrips,
                            AbsentValuesKeepTheirDefaults, WideFlagsReadAsOnWhenNonzero);
