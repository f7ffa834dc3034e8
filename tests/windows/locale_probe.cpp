// Reads and writes what the locale tests look at, through the wide calls, so
// that nothing on the way depends on the system's code page. Texts go in and
// out as the hex digits of their UTF-16LE bytes (what `iconv -t UTF-16LE |
// od` gives in the shell).
//
//   locale_probe code-page          the system's ANSI code page (GetACP)
//   locale_probe stored-text        the stored "Text": "<type> <bytes>
//                                   <text as hex> <tail>", tail "zeros" when
//                                   every unit after the text is zero
//   locale_probe store-text <hex>   stores "Text" as REG_SZ with its zero
//   locale_probe edit-text          what the open dialog's edit box holds
//   locale_probe narrow-text        "Text" read as the earlier versions read
//                                   it, RegQueryValueExA into 70 bytes: "<result>
//                                   <bytes> <the bytes up to the zero as hex>"
//
// Exit code 0 when it did what was asked.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/win32_resource_ids.h"

namespace {

constexpr wchar_t KeyPath[] = L"Software\\Orinthal";

int Fail(const char* what)
{
    std::printf("FAIL %s\n", what);
    return 1;
}

std::string Hex(const wchar_t* units, size_t count)
{
    std::string out;
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        const unsigned value = units[i];
        std::snprintf(pair, sizeof pair, "%02x", value & 0xFF);
        out += pair;
        std::snprintf(pair, sizeof pair, "%02x", value >> 8);
        out += pair;
    }
    return out.empty() ? "-" : out;
}

bool FromHex(const char* hex, std::wstring* text)
{
    const size_t digits = std::strlen(hex);
    if (digits % 4 != 0)
        return false;
    text->clear();
    for (size_t i = 0; i < digits; i += 4) {
        unsigned low = 0, high = 0;
        if (std::sscanf(hex + i, "%2x", &low) != 1 || std::sscanf(hex + i + 2, "%2x", &high) != 1)
            return false;
        text->push_back(static_cast<wchar_t>(low | high << 8));
    }
    return true;
}

int StoredText()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return Fail("no settings key");
    DWORD type = 0;
    DWORD size = 0;
    std::vector<wchar_t> data;
    LONG result = RegQueryValueExW(key, L"Text", nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        data.assign(size / sizeof(wchar_t) + 1, L'\0');
        result = RegQueryValueExW(key, L"Text", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return Fail("no Text value");
    const size_t units = size / sizeof(wchar_t);
    size_t end = 0;
    while (end < units && data[end] != L'\0')
        ++end;
    bool zeros = true;
    for (size_t i = end; i < units; ++i)
        zeros = zeros && data[i] == L'\0';
    std::printf("%lu %lu %s %s\n", static_cast<unsigned long>(type), static_cast<unsigned long>(size),
                Hex(data.data(), end).c_str(), zeros ? "zeros" : "stale");
    return 0;
}

int StoreText(const char* hex)
{
    std::wstring text;
    if (!FromHex(hex, &text))
        return Fail("not a UTF-16LE text in hex");
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return Fail("cannot create the settings key");
    const LONG result = RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return Fail("cannot store the text");
    std::printf("stored %zu units\n", text.size());
    return 0;
}

int NarrowText()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orinthal", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return Fail("no settings key");
    unsigned char field[70] = {};
    DWORD size = sizeof field;
    const LONG result = RegQueryValueExA(key, "Text", nullptr, nullptr, field, &size);
    RegCloseKey(key);
    std::string hex;
    char pair[3];
    for (size_t i = 0; i < sizeof field && i < size && field[i] != 0; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", field[i]);
        hex += pair;
    }
    std::printf("%ld %lu %s\n", static_cast<long>(result), static_cast<unsigned long>(size),
                hex.empty() ? "-" : hex.c_str());
    return 0;
}

int EditText()
{
    HWND dialog = FindWindowW(L"#32770", L"Orinthal");
    if (dialog == nullptr)
        return Fail("no configuration dialog");
    HWND edit = GetDlgItem(dialog, IDC_TEXT);
    if (edit == nullptr)
        return Fail("no edit box");
    // Messages, not GetWindowText: that gives only the caption of another
    // process's window.
    const int length = static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring shown(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(shown.data()));
    std::printf("%s\n", Hex(shown.data(), static_cast<size_t>(length)).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "code-page") == 0) {
        std::printf("%u\n", GetACP());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "stored-text") == 0)
        return StoredText();
    if (argc >= 3 && std::strcmp(argv[1], "store-text") == 0)
        return StoreText(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "edit-text") == 0)
        return EditText();
    if (argc >= 2 && std::strcmp(argv[1], "narrow-text") == 0)
        return NarrowText();
    return Fail("usage: locale_probe code-page|stored-text|store-text <hex>|edit-text|narrow-text");
}
