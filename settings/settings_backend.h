#pragma once
// The seam between the settings store and where a platform keeps it:
// the registry on Windows, a per-user file on Linux.
#include <cstdint>
#include <string>
#include <string_view>

enum class SettingsValueType : uint32_t { Dword = 4, String = 1 };  // REG_DWORD, REG_SZ

struct SettingsKey;  // opaque, one open key

// Opens the key for reading; nullptr when it is absent or unreadable. A key
// that is there but cannot be read gives a one-line warning in problem, when
// one is given.
SettingsKey* OpenSettingsKeyForRead(std::string* problem = nullptr);
// Copies at most size bytes of the named value into data; false when absent.
// The stored type is not checked.
bool QuerySettingsValue(SettingsKey* key, const char* name, void* data, uint32_t size);
// The type the named value is stored with; false when it is absent.
bool QuerySettingsValueType(SettingsKey* key, const char* name, SettingsValueType* type);
// A string value's text in UTF-8, up to its first zero, neither cleaned nor
// cut; false when it is absent or not a string.
bool QuerySettingsText(SettingsKey* key, const char* name, std::string* utf8);
// Opens or creates the key for writing; nullptr on failure, with the reason
// in problem when one is given.
SettingsKey* CreateSettingsKeyForWrite(std::string* problem = nullptr);
bool SetSettingsValue(SettingsKey* key, const char* name, SettingsValueType type, const void* data, uint32_t size);
// Writes a string value: the text, its zero, and zeros up to units
// characters when the text is shorter (the length it has always been stored
// with; on Windows, fewer where the text's narrow view in some code page
// would pass units bytes); nothing of an older value stays.
bool SetSettingsText(SettingsKey* key, const char* name, std::string_view utf8, uint32_t units);
// Closes the key; a key opened for writing commits here. False when the
// commit failed, with the reason in problem when one is given.
bool CloseSettingsKey(SettingsKey* key, std::string* problem = nullptr);
