#include "settings/settings_store.h"

#include <cstddef>
#include <cstring>

#include "settings/settings_backend.h"

namespace {

// The stored values, in the order they are written and read, each with the
// type it is written with and the data length it is written and read with.
// The flags are DWORD values of a single byte, so they read back exactly;
// they are read with room for a wider value too (see ReadFlag).
struct StoredField {
    const char* name;
    SettingsValueType type;
    std::size_t offset;
    uint32_t length;
};

constexpr StoredField StoredFields[] = {
    {"Number", SettingsValueType::Dword, offsetof(SaverSettingsRecord, Number), 4},
    {"Background", SettingsValueType::Dword, offsetof(SaverSettingsRecord, Background), 1},
    {"TextOn", SettingsValueType::Dword, offsetof(SaverSettingsRecord, TextOn), 1},
    {"Text", SettingsValueType::String, offsetof(SaverSettingsRecord, Text), TextFieldBytes},
    {"RotateX", SettingsValueType::Dword, offsetof(SaverSettingsRecord, RotateX), 1},
    {"RotateY", SettingsValueType::Dword, offsetof(SaverSettingsRecord, RotateY), 1},
    {"RotateZ", SettingsValueType::Dword, offsetof(SaverSettingsRecord, RotateZ), 1},
    {"RotateSpeed", SettingsValueType::Dword, offsetof(SaverSettingsRecord, RotateSpeed), 4},
    {"TravelSpeed", SettingsValueType::Dword, offsetof(SaverSettingsRecord, TravelSpeed), 4},
    {"CycleLength", SettingsValueType::Dword, offsetof(SaverSettingsRecord, CycleLength), 4},
};

unsigned char* FieldBytes(const StoredField& field)
{
    return reinterpret_cast<unsigned char*>(&SaverSettings) + field.offset;
}

bool IsFlag(const StoredField& field)
{
    return field.type == SettingsValueType::Dword && field.length == 1;
}

// Room for the widest number an administrator's tools write: a QWORD.
constexpr uint32_t WidestFlagBytes = 8;

// A flag as administrators' tools store it (`reg add /t REG_DWORD`, .reg
// files, policies) is a 4-byte DWORD, not the single byte this store writes.
// A value that fits in the byte is kept as it is (a stored 2 stays 2, as
// before); a wider nonzero value means on and becomes 1, where its low byte
// alone could read as off (256).
void ReadFlag(SettingsKey* key, const StoredField& field)
{
    unsigned char bytes[WidestFlagBytes] = {};
    if (!QuerySettingsValue(key, field.name, bytes, WidestFlagBytes)) {
        return;
    }
    uint64_t value = 0;  // little-endian, as the registry stores numbers
    for (uint32_t i = WidestFlagBytes; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    *FieldBytes(field) = value <= 0xFF ? static_cast<unsigned char>(value) : 1;
}

void SetDefaults()
{
    const SaverSettingsRecord defaults = DefaultSettings();
    SaverSettings.Number = defaults.Number;
    SaverSettings.Background = defaults.Background;
    SaverSettings.TextOn = defaults.TextOn;
    // Only the default text and its terminator; the rest of the field stays.
    std::memcpy(SaverSettings.Text, defaults.Text, std::strlen(defaults.Text) + 1);
    SaverSettings.RotateSpeed = defaults.RotateSpeed;
    SaverSettings.RotateX = defaults.RotateX;
    SaverSettings.RotateY = defaults.RotateY;
    SaverSettings.RotateZ = defaults.RotateZ;
    SaverSettings.TravelSpeed = defaults.TravelSpeed;
    SaverSettings.CycleLength = defaults.CycleLength;
}

}  // namespace

void LoadSettings()
{
    SettingsKey* key = OpenSettingsKeyForRead();
    if (key == nullptr) {
        SetDefaults();
        return;
    }
    // A value that is absent or unreadable leaves its field as it was; the
    // stored type is not looked at, and no range is checked: the values are
    // kept exactly as stored so that a later save writes them back unchanged.
    for (const StoredField& field : StoredFields) {
        if (IsFlag(field)) {
            ReadFlag(key, field);
        } else {
            QuerySettingsValue(key, field.name, FieldBytes(field), field.length);
        }
    }
    CloseSettingsKey(key);

    // A stored text of the full field length may lack its terminator; every
    // reader of Text expects one within the field.
    if (std::memchr(SaverSettings.Text, 0, TextFieldBytes) == nullptr) {
        SaverSettings.Text[TextFieldBytes - 1] = '\0';
    }
}

void SaveSettings()
{
    std::string ignored;
    SaveSettings(&ignored);
}

bool SaveSettings(std::string* problem)
{
    SettingsKey* key = CreateSettingsKeyForWrite(problem);
    if (key == nullptr) {
        return false;
    }
    // A failed write does not stop the later ones; the backend commits all
    // of them at once on close, or none.
    for (const StoredField& field : StoredFields) {
        SetSettingsValue(key, field.name, field.type, FieldBytes(field), field.length);
    }
    return CloseSettingsKey(key, problem);
}
