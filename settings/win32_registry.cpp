// The settings store's backend on Windows: HKEY_CURRENT_USER\Software\Orinthal.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "settings/settings_backend.h"

// One open key, and the first write on it that failed: a save that lost a
// value says so when the key is closed.
struct SettingsKey {
    HKEY handle = nullptr;
    LONG writeError = ERROR_SUCCESS;
};

namespace {

constexpr char SettingsKeyPath[] = "Software\\Orinthal";
// Enough for any value the store reads (the 70-byte text is the longest).
constexpr DWORD LargestValue = 256;

HKEY AsRegistryKey(SettingsKey* key)
{
    return key->handle;
}

// Keeps the first failure of a write for CloseSettingsKey to report.
bool NoteWrite(SettingsKey* key, LONG result)
{
    if (result != ERROR_SUCCESS && key->writeError == ERROR_SUCCESS)
        key->writeError = result;
    return result == ERROR_SUCCESS;
}

// ERROR_REGISTRY_QUOTA_LIMIT, which MinGW's headers lack: the registry's
// size limit reached.
constexpr LONG RegistryQuotaLimit = 613;

// Why the settings could not be written, in words a user can act on.
std::string WriteProblem(LONG error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return "This Windows account is not allowed to change the screen saver's settings "
               "(the registry key HKEY_CURRENT_USER\\Software\\Orinthal is protected).";
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
    case RegistryQuotaLimit:
    case ERROR_DISK_FULL:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "The registry has no room left for the screen saver's settings.";
    default:
        return "Windows could not write the screen saver's settings to the registry (error " +
               std::to_string(error) + ").";
    }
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

// The code pages the narrow calls convert with on a Windows system: the
// single-byte ones, and the double-byte ones of Japanese, Chinese and Korean.
constexpr UINT SystemCodePages[] = {CP_ACP, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// The most bytes the text takes in the narrow view of any of those code pages
// (the system's own included, even UTF-8). A code page this system cannot
// convert with counts two bytes for each unit beyond ASCII, the most a
// double-byte code page gives one.
size_t LongestNarrowView(const std::wstring& text)
{
    if (text.empty())
        return 0;
    size_t doubleByte = 0;
    for (wchar_t unit : text)
        doubleByte += unit < 0x80 ? 1 : 2;
    size_t longest = text.size();
    for (UINT codePage : SystemCodePages) {
        const int bytes = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                              nullptr, nullptr);
        longest = std::max(longest, bytes > 0 ? static_cast<size_t>(bytes) : doubleByte);
    }
    return longest;
}

}  // namespace

SettingsKey* OpenSettingsKeyForRead(std::string*)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return nullptr;
    return new SettingsKey{key};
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
    const LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, noClass, REG_OPTION_NON_VOLATILE,
                                        KEY_WRITE, nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS) {
        if (problem != nullptr)
            *problem = WriteProblem(result);
        return nullptr;
    }
    return new SettingsKey{key};
}

bool SetSettingsValue(SettingsKey* key, const char* name, SettingsValueType type, const void* data,
                      uint32_t size)
{
    if (key == nullptr)
        return false;
    return NoteWrite(key, RegSetValueExA(AsRegistryKey(key), name, 0, static_cast<DWORD>(type),
                                         static_cast<const BYTE*>(data), size));
}

bool SetSettingsText(SettingsKey* key, const char* name, std::string_view utf8, uint32_t units)
{
    if (key == nullptr)
        return false;
    // The text and its zero, then zeros while its narrow view stays within
    // units bytes in every code page: the earlier versions read the text
    // through the narrow call into a field of that many bytes, and a longer
    // view fails that read whole (ERROR_MORE_DATA). An ASCII text is stored
    // as the narrow call always wrote it, units long.
    std::wstring text = WideFromUtf8(utf8);
    const size_t narrow = LongestNarrowView(text) + 1;
    text.resize(text.size() + 1 + (narrow < units ? units - narrow : 0), L'\0');
    return NoteWrite(key, RegSetValueExW(AsRegistryKey(key), WideName(name).c_str(), 0, REG_SZ,
                                         reinterpret_cast<const BYTE*>(text.data()),
                                         static_cast<DWORD>(text.size() * sizeof(wchar_t))));
}

bool CloseSettingsKey(SettingsKey* key, std::string* problem)
{
    if (key == nullptr)
        return false;
    // Every write that succeeded is already in the registry; closing ends
    // the handle and tells of the first write that did not.
    const LONG writeError = key->writeError;
    const bool closed = RegCloseKey(key->handle) == ERROR_SUCCESS;
    delete key;
    if (writeError != ERROR_SUCCESS) {
        if (problem != nullptr)
            *problem = WriteProblem(writeError);
        return false;
    }
    return closed;
}
