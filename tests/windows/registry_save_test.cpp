// What a save leaves for the earlier versions to read, numbers as tools store
// them, and a save the registry refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "tests/windows/registry_protection.h"

namespace {

constexpr wchar_t KeyPath[] = L"Software\\Orinthal";

void DeleteKey()
{
    RegDeleteKeyW(HKEY_CURRENT_USER, KeyPath);
}

class RegistrySave : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteKey();
        stored = DefaultSettings();
    }
    void TearDown() override { DeleteKey(); }

    SaverSettings stored = DefaultSettings();  // what is saved and loaded
};

std::wstring StoredUnits()
{
    std::wstring units;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return units;
    wchar_t data[512] = {};
    DWORD bytes = sizeof data;
    if (RegQueryValueExW(key, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &bytes) == ERROR_SUCCESS)
        units.assign(data, bytes / sizeof(wchar_t));
    RegCloseKey(key);
    return units;
}

std::string Utf8(const std::wstring& wide)
{
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                            nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

// The earlier versions read Text with RegQueryValueExA into a field of 70
// bytes: the whole stored value, its zeros too, in the system's code page.
// Converting what is stored with each code page gives that narrow view
// without changing the machine's locale (the Japanese prefix of the locale
// test reads it for real).
TEST_F(RegistrySave, TheNarrowViewStaysWithinTheOldFieldInEveryCodePage)
{
    const std::wstring kanji = L"\u661F\u6708\u591C";  // 星月夜, two bytes each in the East Asian code pages
    const struct {
        std::wstring text;
        size_t units;  // stored, the text's zero and padding included
    } cases[] = {
        {L"Starry Starry Night", 70},
        {L"", 70},
        {std::wstring(69, L'x'), 70},
        {L"Caf\u00E9", 69},  // é is two bytes in GBK, a pinyin letter
        // 星月夜 ミルキーウェイ: 21 bytes in Shift-JIS
        {kanji + L" \u30DF\u30EB\u30AD\u30FC\u30A6\u30A7\u30A4", 60},
        // Chinese, Korean and Russian: 21 bytes in the Korean code page
        {L"\u661F\u7A7A\uC624\uB298 \u041F\u0440\u0438\u0432\u0435\u0442", 60},
        {std::wstring(34, L'\u661F'), 36},  // 68 bytes and the zero: one byte of room
        {std::wstring(35, L'\u661F'), 36},  // 70 bytes and its zero: past the field, no padding
        {std::wstring(69, L'\u661F'), 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " units: " << Utf8(c.text));
        std::memset(stored.Text, 0, TextFieldBytes);
        const std::string utf8 = Utf8(c.text);
        std::memcpy(stored.Text, utf8.data(), utf8.size());
        std::string problem;
        ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;

        const std::wstring units = StoredUnits();
        ASSERT_EQ(units.size(), c.units);
        EXPECT_EQ(units.substr(0, c.text.size()), c.text);
        for (size_t i = c.text.size(); i < units.size(); ++i)
            ASSERT_EQ(units[i], L'\0') << "unit " << i;
        for (UINT codePage : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1258u}) {
            SCOPED_TRACE(testing::Message() << "code page " << codePage);
            const int text = WideCharToMultiByte(codePage, 0, c.text.data(), static_cast<int>(c.text.size()),
                                                 nullptr, 0, nullptr, nullptr);
            const int whole = WideCharToMultiByte(codePage, 0, units.data(), static_cast<int>(units.size()),
                                                  nullptr, 0, nullptr, nullptr);
            ASSERT_GT(whole, 0);
            if (text + 1 <= 70)
                EXPECT_LE(whole, 70) << "the earlier versions' narrow read would fail";
            else
                EXPECT_EQ(whole, text + 1) << "a text past the field is units with its zero alone";
        }
    }

    // This process's own narrow read, the earlier versions' call.
    std::memset(stored.Text, 0, TextFieldBytes);
    std::strcpy(stored.Text, "Caf\xC3\xA9 \xE6\x98\x9F");
    SaveSettings(stored);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orinthal", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    char field[70] = {};
    DWORD size = sizeof field;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(field), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(std::string(field, 5), "Caf\xE9 ");
}

// Number and CycleLength as `reg add /t REG_QWORD` stores them are read as
// the flags are: a 32-bit value is taken, whatever its width; one that does
// not fit leaves the field as it was.
TEST_F(RegistrySave, NumbersStoredAsQwordsAreRead)
{
    const struct {
        DWORD type;
        long long value;
        DWORD size;
        int32_t read;  // with 1234 in the field before
    } cases[] = {
        {REG_QWORD, 3000, 8, 3000},
        {REG_QWORD, 45, 8, 45},
        {REG_QWORD, 0, 8, 0},
        {REG_QWORD, -7, 8, -7},
        {REG_QWORD, 0x7FFFFFFF, 8, 0x7FFFFFFF},
        {REG_QWORD, 0x100000000ll, 8, 1234},
        {REG_QWORD, -0x80000001ll, 8, 1234},
        {REG_DWORD, 4000, 4, 4000},
        {REG_DWORD, 0xFFFFFFFF, 4, -1},
        {REG_BINARY, 0x0102030405060708ll, 8, 1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.size << " bytes of " << c.value);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const wchar_t* name : {L"Number", L"CycleLength"})
            ASSERT_EQ(RegSetValueExW(key, name, 0, c.type, reinterpret_cast<const BYTE*>(&c.value), c.size),
                      ERROR_SUCCESS);
        RegCloseKey(key);
        stored.Number = stored.CycleLength = 1234;
        LoadSettings(stored);
        EXPECT_EQ(stored.Number, c.read);
        EXPECT_EQ(stored.CycleLength, c.read);
        EXPECT_EQ(stored.TravelSpeed, 13) << "the numbers around them are read as before";
    }
}

TEST_F(RegistrySave, ARefusedSaveSaysWhyAndChangesNothing)
{
    stored.Number = 4321;
    ASSERT_TRUE(SaveSettings(stored, nullptr));
    ASSERT_TRUE(ProtectSettingsKey());
    if (!SettingsKeyRefusesWrites()) {
        UnprotectSettingsKey();
        GTEST_SKIP() << "this registry does not enforce a key's access list";
    }
    stored.Number = 1111;
    std::string problem;
    EXPECT_FALSE(SaveSettings(stored, &problem));
    EXPECT_NE(problem.find("not allowed to change"), std::string::npos) << problem;
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 4321) << "the settings saved before stay";
    ASSERT_TRUE(UnprotectSettingsKey());
    stored.Number = 2222;
    EXPECT_TRUE(SaveSettings(stored, &problem)) << problem;
}

}  // namespace
