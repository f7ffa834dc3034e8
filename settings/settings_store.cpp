#include "settings/settings_store.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "settings/printable_line.h"
#include "settings/settings_backend.h"
#include "settings/settings_table.h"

namespace {

// How a row is stored: the type and the data length it is written and read
// with. The flags are DWORD values of a single byte, so they read back
// exactly; they are read with room for a wider value too (see ReadFlag).
SettingsValueType StoredType(const SettingRow& row)
{
    return row.Kind == SettingKind::Text ? SettingsValueType::String : SettingsValueType::Dword;
}

uint32_t StoredLength(const SettingRow& row)
{
    switch (row.Kind) {
    case SettingKind::Number: return sizeof(int32_t);
    case SettingKind::Flag: return 1;
    case SettingKind::Text: return TextFieldBytes;
    }
    return 0;
}

unsigned char* FieldBytes(const SettingRow& row)
{
    switch (row.Kind) {
    case SettingKind::Number: return reinterpret_cast<unsigned char*>(&(SaverSettings.*row.NumberField));
    case SettingKind::Flag: return &(SaverSettings.*row.FlagField);
    case SettingKind::Text: return reinterpret_cast<unsigned char*>(SaverSettings.Text);
    }
    return nullptr;
}

// Room for the widest number an administrator's tools write: a QWORD.
constexpr uint32_t WidestFlagBytes = 8;

// A flag as administrators' tools store it (`reg add /t REG_DWORD`, .reg
// files, policies) is a 4-byte DWORD, not the single byte this store writes.
// A value that fits in the byte is kept as it is (a stored 2 stays 2, as
// before); a wider nonzero value means on and becomes 1, where its low byte
// alone could read as off (256).
void ReadFlag(SettingsKey* key, const SettingRow& row)
{
    unsigned char bytes[WidestFlagBytes] = {};
    if (!QuerySettingsValue(key, row.Name, bytes, WidestFlagBytes)) {
        return;
    }
    uint64_t value = 0;  // little-endian, as the registry stores numbers
    for (uint32_t i = WidestFlagBytes; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    *FieldBytes(row) = value <= 0xFF ? static_cast<unsigned char>(value) : 1;
}

void SetDefaults()
{
    const SaverSettingsRecord defaults = DefaultSettings();
    for (const SettingRow& row : SettingRows) {
        switch (row.Kind) {
        case SettingKind::Number:
            SaverSettings.*row.NumberField = defaults.*row.NumberField;
            break;
        case SettingKind::Flag:
            SaverSettings.*row.FlagField = defaults.*row.FlagField;
            break;
        case SettingKind::Text:
            // Only the default text and its terminator; the rest of the field stays.
            std::memcpy(SaverSettings.Text, defaults.Text, std::strlen(defaults.Text) + 1);
            break;
        }
    }
}

}  // namespace

void LoadSettings()
{
    if (std::string problem; !LoadSettings(&problem)) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(problem).c_str());
    }
}

bool LoadSettings(std::string* problem)
{
    problem->clear();
    SettingsKey* key = OpenSettingsKeyForRead(problem);
    if (key == nullptr) {
        SetDefaults();
        return problem->empty();
    }
    // A value that is absent or unreadable leaves its field as it was; the
    // stored type is not looked at, and no range is checked: the values are
    // kept exactly as stored so that a later save writes them back unchanged.
    for (const SettingRow& row : SettingRows) {
        if (row.Kind == SettingKind::Flag) {
            ReadFlag(key, row);
        } else {
            QuerySettingsValue(key, row.Name, FieldBytes(row), StoredLength(row));
        }
    }
    CloseSettingsKey(key);

    // A stored text of the full field length may lack its terminator; every
    // reader of Text expects one within the field.
    if (std::memchr(SaverSettings.Text, 0, TextFieldBytes) == nullptr) {
        SaverSettings.Text[TextFieldBytes - 1] = '\0';
    }
    return true;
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
    for (const SettingRow& row : SettingRows) {
        SetSettingsValue(key, row.Name, StoredType(row), FieldBytes(row), StoredLength(row));
    }
    return CloseSettingsKey(key, problem);
}
