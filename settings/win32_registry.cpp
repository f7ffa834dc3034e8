// The settings store's backend on Windows: HKEY_CURRENT_USER\Software\Orinthal.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "settings/settings_backend.h"

namespace {

constexpr char SettingsKeyPath[] = "Software\\Orinthal";
// Enough for any value the store reads (the 70-byte text is the longest).
constexpr DWORD LargestValue = 256;

HKEY AsRegistryKey(SettingsKey* key)
{
    return reinterpret_cast<HKEY>(key);
}

std::wstring WideName(const char* name)
{
    // The value names are ASCII.
    return std::wstring(name, name + std::strlen(name));
}

std::string Utf8FromWide(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(size > 0 ? static_cast<size_t>(size) : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

}  // namespace

SettingsKey* OpenSettingsKeyForRead(std::string*)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return nullptr;
    return reinterpret_cast<SettingsKey*>(key);
}

bool QuerySettingsValue(SettingsKey* key, const char* name, void* data, uint32_t size)
{
    if (key == nullptr || size > LargestValue)
        return false;
    // The registry leaves a buffer undefined when the stored data does not
    // fit; reading through a copy keeps the field as it was in that case.
    BYTE buffer[LargestValue];
    DWORD length = size;
    if (RegQueryValueExA(AsRegistryKey(key), name, nullptr, nullptr, buffer, &length) != ERROR_SUCCESS)
        return false;
    std::memcpy(data, buffer, length < size ? length : size);
    return true;
}

bool QuerySettingsValueType(SettingsKey* key, const char* name, SettingsValueType* type)
{
    DWORD stored = REG_NONE;
    if (key == nullptr ||
        RegQueryValueExW(AsRegistryKey(key), WideName(name).c_str(), nullptr, &stored, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // A string that wants expanding is still a string; every other kind
    // reads as the bytes it holds.
    *type = stored == REG_SZ || stored == REG_EXPAND_SZ ? SettingsValueType::String : SettingsValueType::Dword;
    return true;
}

bool QuerySettingsText(SettingsKey* key, const char* name, std::string* utf8)
{
    if (key == nullptr)
        return false;
    const std::wstring wide = WideName(name);
    // Through the wide API the text is the user's own, whatever the system's
    // code page. The size is asked first and the value read whole: after
    // ERROR_MORE_DATA the buffer's contents are undefined, so a value is
    // never read into a buffer too small for it; one that grew between the
    // two calls is measured again.
    DWORD type = REG_NONE;
    std::vector<wchar_t> buffer;
    DWORD length = 0;
    LONG result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 4 && result == ERROR_MORE_DATA; ++attempt) {
        DWORD size = 0;
        result = RegQueryValueExW(AsRegistryKey(key), wide.c_str(), nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return false;
        try {
            buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
        } catch (const std::bad_alloc&) {
            return false;  // more than the memory there is: as if not stored
        }
        length = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        result = RegQueryValueExW(AsRegistryKey(key), wide.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(buffer.data()), &length);
    }
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    const size_t units = std::min<size_t>(length / sizeof(wchar_t), buffer.size() - 1);
    size_t end = 0;
    while (end < units && buffer[end] != L'\0')
        ++end;
    *utf8 = Utf8FromWide(buffer.data(), static_cast<int>(end));
    return true;
}

SettingsKey* CreateSettingsKeyForWrite(std::string* problem)
{
    HKEY key = nullptr;
    char noClass[] = "";
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, noClass, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, &disposition) != ERROR_SUCCESS) {
        if (problem != nullptr)
            *problem = "cannot open the registry key HKEY_CURRENT_USER\\Software\\Orinthal for writing";
        return nullptr;
    }
    return reinterpret_cast<SettingsKey*>(key);
}

bool SetSettingsValue(SettingsKey* key, const char* name, SettingsValueType type, const void* data,
                      uint32_t size)
{
    if (key == nullptr)
        return false;
    return RegSetValueExA(AsRegistryKey(key), name, 0, static_cast<DWORD>(type),
                          static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool SetSettingsText(SettingsKey* key, const char* name, std::string_view utf8, uint32_t units)
{
    if (key == nullptr)
        return false;
    // The text and its zero, zero-filled to units: a text in the system's
    // code page comes out exactly as the narrow call always wrote it.
    std::wstring text = WideFromUtf8(utf8);
    text.resize(std::max<size_t>(text.size() + 1, units), L'\0');
    return RegSetValueExW(AsRegistryKey(key), WideName(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool CloseSettingsKey(SettingsKey* key, std::string*)
{
    if (key == nullptr)
        return false;
    // Every write is already in the registry; closing only ends the handle.
    return RegCloseKey(AsRegistryKey(key)) == ERROR_SUCCESS;
}
