// The Linux settings backend: one per-user key file, replaced atomically.
#include "settings/linux_settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/posix_file_replace.h"
#include "settings/settings_backend.h"

struct SettingsKey {
    StoredSettingsValues values;
    std::string path;      // set only on a key opened for writing
    std::string original;  // the file as it was, for a key opened for writing
};

namespace {

enum class FileRead { Absent, Read, Refused };

// Reads the settings file whole. Absent when there is none; Refused, with a
// reason, for anything else that is not a readable regular file within the
// size limit.
FileRead ReadSettingsText(const std::string& path, std::string* text, std::string* problem)
{
    switch (ReadWholeFile(path, MaxSettingsFileBytes, text, problem)) {
    case WholeFileRead::Absent:
        return FileRead::Absent;
    case WholeFileRead::Read:
        return FileRead::Read;
    case WholeFileRead::TooLarge:
        *problem = path + ": larger than the " + std::to_string(MaxSettingsFileBytes / 1024) +
                   " KiB a settings file may have";
        return FileRead::Refused;
    case WholeFileRead::Refused:
        break;
    }
    return FileRead::Refused;
}

// Replaces the file whole (through a symbolic link, the file it names), so a
// crash or a full disk leaves either the old file or the new one, never a
// mixture or a truncated file.
bool ReplaceFile(const std::string& path, std::string_view contents, std::string* problem)
{
    if (contents.size() > MaxSettingsFileBytes) {
        // What is written must read back: the old file stays.
        *problem = "the settings would take " + std::to_string(contents.size()) + " bytes, more than the " +
                   std::to_string(MaxSettingsFileBytes / 1024) + " KiB a settings file may have (" + path +
                   " holds other values besides these); nothing was saved and the file is as it was";
        return false;
    }
    FileReplacement replacement;
    std::string error;
    // A closing signal waits until the save is done or left undone.
    if (!BeginFileReplacement(path, 0600, &replacement, &error, SignalsWhileWriting::Wait)) {
        *problem = "cannot save the settings: " + error;
        return false;
    }
    if (!WriteAll(replacement.fd, contents)) {
        *problem = "cannot save the settings: " + WriteProblem(replacement.target, errno);
        AbandonFileReplacement(&replacement);
        return false;
    }
    if (!CommitFileReplacement(&replacement, &error)) {
        *problem = "cannot save the settings: " + error;
        return false;
    }
    return true;
}

StoredSettingsValue* FindValue(SettingsKey* key, const char* name)
{
    for (StoredSettingsValue& value : key->values) {
        if (value.name == name) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace

std::string SettingsFilePath()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (configHome != nullptr && configHome[0] == '/') {
        return std::string(configHome) + "/orinthal/settings";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/orinthal/settings";
    }
    return {};
}

SettingsKey* OpenSettingsKeyForRead(std::string* problem)
{
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return nullptr;
    }
    std::string text;
    std::string reason;
    const FileRead read = ReadSettingsText(path, &text, &reason);
    if (read != FileRead::Read) {
        if (read == FileRead::Refused && problem != nullptr) {
            *problem = reason + "; the settings in it are ignored and the defaults used";
        }
        return nullptr;
    }
    return new SettingsKey{ParseSettingsFile(text), {}, {}};
}

bool QuerySettingsValue(SettingsKey* key, const char* name, void* data, uint32_t size)
{
    const StoredSettingsValue* value = FindValue(key, name);
    if (value == nullptr) {
        return false;
    }
    // Stored data of another length than asked for: its leading bytes, as
    // many as both allow; the rest of the caller's buffer is left alone.
    std::memcpy(data, value->data.data(), std::min<std::size_t>(size, value->data.size()));
    return true;
}

bool QuerySettingsValueType(SettingsKey* key, const char* name, SettingsValueType* type)
{
    const StoredSettingsValue* value = key != nullptr ? FindValue(key, name) : nullptr;
    if (value == nullptr) {
        return false;
    }
    *type = value->type;
    return true;
}

bool QuerySettingsText(SettingsKey* key, const char* name, std::string* utf8)
{
    const StoredSettingsValue* value = key != nullptr ? FindValue(key, name) : nullptr;
    if (value == nullptr || value->type != SettingsValueType::String) {
        return false;
    }
    *utf8 = value->data;
    return true;
}

SettingsKey* CreateSettingsKeyForWrite(std::string* problem)
{
    std::string scratch;
    std::string& reason = problem != nullptr ? *problem : scratch;
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        reason = "cannot save the settings: neither XDG_CONFIG_HOME nor HOME names an absolute folder";
        return nullptr;
    }
    // Per-user settings: only the user may look inside.
    if (!MakeFolder(FolderOf(path), 0700)) {
        reason = "cannot save the settings: cannot make the folder " + FolderOf(path);
        return nullptr;
    }
    // Values the file holds besides the ones written now are kept; a file
    // that cannot be read whole is not replaced, so none of them is lost.
    std::string text;
    const FileRead read = ReadSettingsText(path, &text, &reason);
    if (read == FileRead::Refused) {
        reason = "cannot save the settings: " + reason + "; it is left as it is";
        return nullptr;
    }
    auto* key = new SettingsKey{{}, path, {}};
    if (read == FileRead::Read) {
        key->values = ParseSettingsFile(text);
        key->original = std::move(text);
    }
    return key;
}

bool SetSettingsValue(SettingsKey* key, const char* name, SettingsValueType type, const void* data, uint32_t size)
{
    if (key == nullptr || key->path.empty() || size > MaxStoredValueBytes) {
        return false;
    }
    StoredSettingsValue* value = FindValue(key, name);
    if (value == nullptr) {
        key->values.push_back({name, type, {}});
        value = &key->values.back();
    }
    value->type = type;
    value->data.assign(static_cast<const char*>(data), size);
    return true;
}

bool SetSettingsText(SettingsKey* key, const char* name, std::string_view utf8, uint32_t units)
{
    if (key == nullptr || key->path.empty() || utf8.size() > MaxStoredValueBytes) {
        return false;
    }
    StoredSettingsValue* value = FindValue(key, name);
    if (value == nullptr) {
        key->values.push_back({name, SettingsValueType::String, {}});
        value = &key->values.back();
    }
    value->type = SettingsValueType::String;
    value->data.assign(utf8);
    value->units = units;
    return true;
}

bool CloseSettingsKey(SettingsKey* key, std::string* problem)
{
    if (key == nullptr) {
        return false;
    }
    bool ok = true;
    if (!key->path.empty()) {
        std::string scratch;
        std::string& reason = problem != nullptr ? *problem : scratch;
        std::string text;
        ok = EditSettingsFile(key->values, key->original, &text, &reason);
        if (!ok) {
            reason = "cannot save the settings: in " + key->path + " " + reason + "; nothing was saved";
        } else {
            ok = ReplaceFile(key->path, text, &reason);
        }
    }
    delete key;
    return ok;
}
