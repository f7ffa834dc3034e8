// The settings in HKEY_CURRENT_USER\Software\Orinthal: what is written, with
// which types and lengths, and what comes back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "settings/settings_backend.h"
#include "settings/settings_store.h"
#include "tests/settings/settings_store_contract.h"

namespace {

constexpr char KeyPath[] = "Software\\Orinthal";

bool KeyExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void DeleteKey()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath);
}

void StoreRaw(const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

struct StoredValue {
    bool present = false;
    DWORD type = 0;
    std::vector<unsigned char> data;
};

StoredValue ReadRaw(const char* name)
{
    StoredValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        value.present =
            RegQueryValueExA(key, name, nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS;
        value.data.resize(size);
    }
    RegCloseKey(key);
    return value;
}

// The registry as a store of the contract suite: the key deleted before and after.
class RegistryStore {
public:
    RegistryStore() { DeleteKey(); }
    ~RegistryStore() { DeleteKey(); }
    bool Empty() const { return !KeyExists(); }
    void StoreNumber(const char* name, const std::vector<unsigned char>& bytes)
    {
        StoreRaw(name, bytes.size() == 8 ? REG_QWORD : REG_DWORD, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Registry, SettingsStoreContract, RegistryStore);

class RegistrySettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteKey();
    }
    void TearDown() override { DeleteKey(); }

    SaverSettings stored = DefaultSettings();  // what is loaded and saved
};

TEST_F(RegistrySettings, SaveWritesTheTableTypesAndLengths)
{
    SaveSettings(stored);
    ASSERT_TRUE(KeyExists());
    struct Expected {
        const char* name;
        DWORD type;
        size_t length;
    };
    const Expected table[] = {
        {"Number", REG_DWORD, 4},      {"Background", REG_DWORD, 1},  {"TextOn", REG_DWORD, 1},
        {"Text", REG_SZ, 70},          {"RotateX", REG_DWORD, 1},     {"RotateY", REG_DWORD, 1},
        {"RotateZ", REG_DWORD, 1},     {"RotateSpeed", REG_DWORD, 4}, {"TravelSpeed", REG_DWORD, 4},
        {"CycleLength", REG_DWORD, 4},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const StoredValue value = ReadRaw(e.name);
        ASSERT_TRUE(value.present);
        EXPECT_EQ(value.type, e.type);
        EXPECT_EQ(value.data.size(), e.length);
    }
    EXPECT_EQ(ReadRaw("Number").data, (std::vector<unsigned char>{0xD0, 0x07, 0, 0}));  // 2000
    EXPECT_EQ(ReadRaw("Background").data, std::vector<unsigned char>{1});
    EXPECT_EQ(ReadRaw("TextOn").data, std::vector<unsigned char>{0});
    const StoredValue text = ReadRaw("Text");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data.data())), "Starry Starry Night");
}

TEST_F(RegistrySettings, StoredValuesAreTakenAsTheyAre)
{
    // Out-of-range numbers and a flag of 2 come back unchanged; users of the
    // record guard them where they use them.
    const DWORD number = static_cast<DWORD>(-7);
    const DWORD cycle = 0;
    const BYTE flag = 2;
    StoreRaw("Number", REG_DWORD, &number, sizeof number);
    StoreRaw("CycleLength", REG_DWORD, &cycle, sizeof cycle);
    StoreRaw("TextOn", REG_DWORD, &flag, 1);
    // The stored type is not looked at.
    StoreRaw("RotateSpeed", REG_BINARY, "\x03\x00\x00\x00", 4);
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, -7);
    EXPECT_EQ(stored.CycleLength, 0);
    EXPECT_EQ(stored.TextOn, 2);
    EXPECT_EQ(stored.RotateSpeed, 3);
}

TEST_F(RegistrySettings, OversizedValuesLeaveATerminatedText)
{
    // A flag stored with four bytes and texts longer than the field, with and
    // without a zero: nothing overruns and Text ends within its 70 bytes.
    const DWORD wideFlag = 0x01010101;
    StoreRaw("RotateX", REG_DWORD, &wideFlag, sizeof wideFlag);
    const std::string longText(100, 'x');
    StoreRaw("Text", REG_SZ, longText.c_str(), static_cast<DWORD>(longText.size() + 1));
    const SaverSettings before = stored;
    LoadSettings(stored);
    EXPECT_TRUE(stored.RotateX == before.RotateX || stored.RotateX == 1);
    EXPECT_EQ(stored.Number, before.Number);
    // A text longer than the limit is cut there, never dropped.
    EXPECT_EQ(std::string(stored.Text), std::string(69, 'x'));

    const std::string exactText(70, 'y');  // 70 bytes, no zero among them
    StoreRaw("Text", REG_SZ, exactText.data(), 70);
    LoadSettings(stored);
    EXPECT_EQ(std::string(stored.Text), std::string(69, 'y'));
}

// The kinds and lengths tools leave behind: a number or flag as a string is
// its decimal value; a text of another kind is no text and the default
// stays whole; a save leaves nothing of an older, longer text.
TEST_F(RegistrySettings, StoredKindsAndLengths)
{
    StoreRaw("TextOn", REG_SZ, "0", 2);
    StoreRaw("Background", REG_SZ, "0", 2);
    StoreRaw("RotateSpeed", REG_SZ, "12", 3);
    StoreRaw("Number", REG_SZ, "not a number", 13);
    const DWORD dword = 0x44434241;  // "ABCD"
    StoreRaw("Text", REG_DWORD, &dword, sizeof dword);
    stored = DefaultSettings();
    stored.TextOn = 1;
    LoadSettings(stored);
    EXPECT_EQ(stored.TextOn, 0);
    EXPECT_EQ(stored.Background, 0);
    EXPECT_EQ(stored.RotateSpeed, 12);
    EXPECT_EQ(stored.Number, 2000);
    // The default text whole: not a byte of the number in the field.
    EXPECT_EQ(std::memcmp(stored.Text, DefaultSettings().Text, TextFieldBytes), 0);

    // Through the wide calls: Cyrillic whatever the code page, and the text
    // and its zero-filled field only.
    const char* russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80";
    std::memset(stored.Text, 0, TextFieldBytes);
    std::strcpy(stored.Text, russian);
    SaveSettings(stored);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Orinthal", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    wchar_t units[200] = {};
    DWORD type = 0;
    DWORD size = sizeof units;
    ASSERT_EQ(RegQueryValueExW(key, L"Text", nullptr, &type, reinterpret_cast<BYTE*>(units), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Zeros after it while the narrow view stays within 70 bytes in every
    // code page: Cyrillic takes two bytes a letter in the East Asian ones.
    EXPECT_EQ(size, 61u * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(units), L"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440");
    for (DWORD i = 10; i < 61; ++i) ASSERT_EQ(units[i], L'\0') << "unit " << i;
    std::memset(stored.Text, 'z', TextFieldBytes - 1);
    LoadSettings(stored);
    EXPECT_STREQ(stored.Text, russian);
}

// What `reg add /t REG_DWORD`, .reg files and policies write: 4-byte DWORDs
// (and now and then a QWORD). Nonzero is on, zero off, whatever the low byte;
// the one-byte values this store writes keep reading as they are.
// A flag read from a wider number is saved as one byte again, as a DWORD.
TEST_F(RegistrySettings, WideFlagsAreSavedAsOneByte)
{
    // A save after reading a DWORD flag writes the one byte, as always.
    const DWORD off = 0, on = 256;
    StoreRaw("Background", REG_DWORD, &off, sizeof off);
    StoreRaw("TextOn", REG_DWORD, &on, sizeof on);
    LoadSettings(stored);
    SaveSettings(stored);
    EXPECT_EQ(ReadRaw("Background").data, std::vector<unsigned char>{0});
    EXPECT_EQ(ReadRaw("TextOn").data, std::vector<unsigned char>{1});
    EXPECT_EQ(ReadRaw("TextOn").type, DWORD(REG_DWORD));
}

// A stored Number beyond the dialog's 5000 is used as stored by the star
// count rule, up to the memory guard; one below 2 gives single stars.
TEST_F(RegistrySettings, StoredNumberGivesTheCountRuleUpToTheGuard)
{
    // Stored as a DWORD, or as a string (`reg add /t REG_SZ`) of its decimal value.
    const struct {
        int32_t number;
        int lowest, highest;
        const char* asString;  // nullptr: a DWORD
    } cases[] = {
        {20000, 10000, 19999, nullptr}, {5000, 2500, 4999, nullptr}, {LargestStarBudget, 297619, 595237, nullptr},
        {INT32_MAX, 297619, 595237, nullptr}, {-7, 1, 1, nullptr},
        {12, 6, 11, "12"}, {20000, 10000, 19999, " 20000 "}, {INT32_MAX, 297619, 595237, "2147483647"},
        {-7, 1, 1, "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Number " << c.number << (c.asString != nullptr ? " as a string" : ""));
        if (c.asString != nullptr)
            StoreRaw("Number", REG_SZ, c.asString, static_cast<DWORD>(std::strlen(c.asString) + 1));
        else
            StoreRaw("Number", REG_DWORD, &c.number, sizeof c.number);
        stored.Number = 2000;
        LoadSettings(stored);
        EXPECT_EQ(stored.Number, c.number);
        RandomSource random(7);
        GalaxySet galaxies;
        AllocateGalaxies(galaxies, stored, random);
        ASSERT_NE(galaxies.Galaxies, nullptr);
        for (int g = 0; g < galaxies.GalaxyCount; ++g) {
            EXPECT_GE(galaxies.Galaxies[g].StarCount, c.lowest);
            EXPECT_LE(galaxies.Galaxies[g].StarCount, c.highest);
            EXPECT_NE(galaxies.Galaxies[g].Stars, nullptr);
        }
    }
}

// The stored text as the wide API sees it: type, length in bytes and units.
struct WideText {
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring units;  // every unit stored, zeros included
};

WideText ReadWideText()
{
    WideText text;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Orinthal", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return text;
    wchar_t data[1024] = {};
    text.bytes = sizeof data;
    if (RegQueryValueExW(key, L"Text", nullptr, &text.type, reinterpret_cast<BYTE*>(data), &text.bytes) ==
        ERROR_SUCCESS)
        text.units.assign(data, text.bytes / sizeof(wchar_t));
    RegCloseKey(key);
    return text;
}

void StoreWideText(const std::wstring& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Orinthal", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void SetText(SaverSettings& stored, const char* utf8)
{
    std::memset(stored.Text, 0, TextFieldBytes);
    std::strcpy(stored.Text, utf8);
}

// Each save writes the text, its zero and zeros (to 70 units for ASCII;
// fewer where the narrow view of a longer one would pass 70 bytes), whatever
// was stored before it: a shorter message leaves nothing of a longer one.
TEST_F(RegistrySettings, ASaveAfterALongerMessageLeavesNoStaleTail)
{
    const struct {
        const char* utf8;
        std::wstring wide;
        size_t units;
    } messages[] = {
        {"Sixty-nine characters are the most the text field takes, so: 123456",
         L"Sixty-nine characters are the most the text field takes, so: 123456", 70},
        {"\xE6\x98\x9F\xE6\x9C\x88\xE5\xA4\x9C", L"\u661F\u6708\u591C", 67},  // three CJK characters
        {"\xD0\x97\xD0\xB2\xD1\x91\xD0\xB7\xD0\xB4\xD1\x8B", L"\u0417\u0432\u0451\u0437\u0434\u044B", 64},
        {"Hi", L"Hi", 70},
        {"", L"", 70},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.utf8);
        SetText(stored, m.utf8);
        SaveSettings(stored);
        const WideText text = ReadWideText();
        EXPECT_EQ(text.type, DWORD(REG_SZ));
        EXPECT_EQ(text.bytes, m.units * sizeof(wchar_t));
        std::wstring expected = m.wide;
        expected.resize(m.units, L'\0');
        EXPECT_EQ(text.units, expected);
    }
    // A longer value written by a tool before the save goes as well.
    StoreWideText(std::wstring(200, L'x'));
    SetText(stored, "Hi");
    SaveSettings(stored);
    std::wstring expected = L"Hi";
    expected.resize(70, L'\0');
    EXPECT_EQ(ReadWideText().units, expected);
}

// A stored text past the limit is cut at 69 characters, counted as
// characters (not bytes or UTF-16 units), never dropped, however long it is
// (64 KiB and more once read as empty).
TEST_F(RegistrySettings, ALongStoredTextIsCutAt69Characters)
{
    const struct {
        std::wstring stored;
        std::string expected;  // UTF-8
    } cases[] = {
        {std::wstring(100, L'x'), std::string(69, 'x')},
        {std::wstring(70, L'\u0416'), [] {
             std::string s;
             for (int i = 0; i < 69; ++i) s += "\xD0\x96";
             return s;
         }()},
        {std::wstring(80, L'\u661F'), [] {
             std::string s;
             for (int i = 0; i < 69; ++i) s += "\xE6\x98\x9F";
             return s;
         }()},
        {std::wstring(68, L'a') + L"\u00E9\u20AC\u0416", std::string(68, 'a') + "\xC3\xA9"},
        {std::wstring(69, L'b'), std::string(69, 'b')},
        {std::wstring(32 * 1024 - 1, L'c'), std::string(69, 'c')},
        {std::wstring(32 * 1024, L'd'), std::string(69, 'd')},
        {std::wstring(200 * 1024, L'\u0416'), [] {
             std::string s;
             for (int i = 0; i < 69; ++i) s += "\xD0\x96";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.size() << " units stored");
        StoreWideText(c.stored);
        SetText(stored, "left over");
        LoadSettings(stored);
        EXPECT_EQ(std::string(stored.Text), c.expected);
    }
}

// What the narrow version wrote (RegSetValueExA, 70 bytes in the system's
// code page, here Windows-1252) reads as the same text; and what this
// version writes reads back through the narrow call as those same bytes,
// zero-filled.
TEST_F(RegistrySettings, ATextSavedByTheNarrowVersionReadsTheSame)
{
    ASSERT_EQ(GetACP(), 1252u) << "the session runs in a Western locale";
    const struct {
        std::string bytes;  // Windows-1252
        const char* utf8;
    } cases[] = {
        {"Starry Starry Night", "Starry Starry Night"},
        {"Caf\xE9 \x80 \x83\x86\x87\x89", "Caf\xC3\xA9 \xE2\x82\xAC \xC6\x92\xE2\x80\xA0\xE2\x80\xA1\xE2\x80\xB0"},
        {std::string(69, 'y'), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string field = c.bytes;
        field.resize(70, '\0');
        StoreRaw("Text", REG_SZ, field.data(), 70);
        SetText(stored, "left over");
        LoadSettings(stored);
        EXPECT_EQ(std::string(stored.Text), c.utf8 != nullptr ? std::string(c.utf8) : c.bytes);

        SaveSettings(stored);
        const StoredValue narrow = ReadRaw("Text");
        EXPECT_EQ(narrow.type, DWORD(REG_SZ));
        // The field's bytes, as many as the narrow view holds: all 70 for
        // ASCII, fewer where a double-byte code page's view would be longer.
        EXPECT_LE(narrow.data.size(), 70u);
        EXPECT_GT(narrow.data.size(), c.bytes.size());
        EXPECT_EQ(std::string(narrow.data.begin(), narrow.data.end()), field.substr(0, narrow.data.size()));
    }
}

TEST_F(RegistrySettings, BackendReportsAbsentKeysAndValues)
{
    EXPECT_EQ(OpenSettingsKeyForRead(), nullptr);
    SettingsKey* written = CreateSettingsKeyForWrite();
    ASSERT_NE(written, nullptr);
    const uint8_t flag = 1;
    EXPECT_TRUE(SetSettingsValue(written, "TextOn", SettingsValueType::Dword, &flag, 1));
    EXPECT_TRUE(CloseSettingsKey(written));

    SettingsKey* read = OpenSettingsKeyForRead();
    ASSERT_NE(read, nullptr);
    uint32_t untouched = 0xA5A5A5A5;
    EXPECT_FALSE(QuerySettingsValue(read, "Number", &untouched, 4));
    EXPECT_EQ(untouched, 0xA5A5A5A5u);
    uint8_t got = 0;
    EXPECT_TRUE(QuerySettingsValue(read, "TextOn", &got, 1));
    EXPECT_EQ(got, 1);
    EXPECT_TRUE(CloseSettingsKey(read));
}

}  // namespace
