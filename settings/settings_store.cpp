#include "settings/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "util/printable_line.h"
#include "settings/settings_backend.h"
#include "settings/settings_table.h"
#include "util/utf8_text.h"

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
    case SettingKind::Text: return TextStoredUnits;
    }
    return 0;
}

const unsigned char* FieldBytes(const SaverSettings& settings, const SettingRow& row)
{
    switch (row.Kind) {
    case SettingKind::Number: return reinterpret_cast<const unsigned char*>(&(settings.*row.NumberField));
    case SettingKind::Flag: return &(settings.*row.FlagField);
    case SettingKind::Text: return reinterpret_cast<const unsigned char*>(settings.Text);
    }
    return nullptr;
}

unsigned char* FieldBytes(SaverSettings& settings, const SettingRow& row)
{
    return const_cast<unsigned char*>(FieldBytes(static_cast<const SaverSettings&>(settings), row));
}

// Room for the widest number an administrator's tools write: a QWORD.
constexpr uint32_t WidestFlagBytes = 8;

// A flag as administrators' tools store it (`reg add /t REG_DWORD`, .reg
// files, policies) is a 4-byte DWORD, not the single byte this store writes.
// A value that fits in the byte is kept as it is (a stored 2 stays 2, as
// before); a wider nonzero value means on and becomes 1, where its low byte
// alone could read as off (256).
void ReadFlag(SettingsKey* key, const SettingRow& row, SaverSettings& settings)
{
    unsigned char bytes[WidestFlagBytes] = {};
    if (!QuerySettingsValue(key, row.Name, bytes, WidestFlagBytes)) {
        return;
    }
    uint64_t value = 0;  // little-endian, as the registry stores numbers
    for (uint32_t i = WidestFlagBytes; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    *FieldBytes(settings, row) = value <= 0xFF ? static_cast<unsigned char>(value) : 1;
}

// A number is read as it is stored, up to the field's four bytes. A wider
// one (a QWORD from an administrator's tools) is read with the flags' room
// and taken when it is a 32-bit number, a negative one sign-extended; any
// other leaves the field as it was, as a string out of range does.
void ReadNumber(SettingsKey* key, const SettingRow& row, SaverSettings& settings)
{
    if (QuerySettingsValue(key, row.Name, FieldBytes(settings, row), StoredLength(row))) {
        return;
    }
    unsigned char bytes[WidestFlagBytes] = {};
    if (!QuerySettingsValue(key, row.Name, bytes, WidestFlagBytes)) {
        return;
    }
    uint64_t bits = 0;  // little-endian, as the registry stores numbers
    for (uint32_t i = WidestFlagBytes; i-- > 0;) {
        bits = (bits << 8) | bytes[i];
    }
    const auto value = static_cast<int64_t>(bits);
    if (value >= INT32_MIN && value <= INT32_MAX) {
        settings.*row.NumberField = static_cast<int32_t>(value);
    }
}

// A number or flag that tools stored as a string ("reg add /t REG_SZ /d 0")
// means its decimal value, blanks around it allowed; anything else is no
// number and leaves the field as it was.
bool ReadDecimal(SettingsKey* key, const SettingRow& row, int64_t* value)
{
    std::string text;
    if (!QuerySettingsText(key, row.Name, &text)) {
        return false;
    }
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return false;
    }
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, *value);
    return ec == std::errc() && ptr == end;
}

void ReadNumberOrFlag(SettingsKey* key, const SettingRow& row, SaverSettings& settings)
{
    SettingsValueType type = SettingsValueType::Dword;
    if (!QuerySettingsValueType(key, row.Name, &type)) {
        return;
    }
    if (type == SettingsValueType::String) {
        int64_t value = 0;
        if (!ReadDecimal(key, row, &value)) {
            return;
        }
        if (row.Kind == SettingKind::Flag) {
            // The same rule as a wide DWORD: what fits the byte stays, any
            // other nonzero value means on.
            settings.*row.FlagField = value >= 0 && value <= 0xFF ? static_cast<uint8_t>(value) : 1;
        } else if (value >= INT32_MIN && value <= INT32_MAX) {
            settings.*row.NumberField = static_cast<int32_t>(value);
        }
        return;
    }
    if (row.Kind == SettingKind::Flag) {
        ReadFlag(key, row, settings);
    } else {
        ReadNumber(key, row, settings);
    }
}

// The text is a string: cut at the limit, never dropped for its length; a
// value of another kind is no text and the field keeps what it had.
void ReadText(SettingsKey* key, const SettingRow& row, SaverSettings& settings)
{
    std::string stored;
    if (!QuerySettingsText(key, row.Name, &stored)) {
        return;
    }
    const std::string text = CleanUtf8Text(stored, TextCharacterLimit);
    std::memset(settings.Text, 0, TextFieldBytes);
    std::memcpy(settings.Text, text.data(), std::min<std::size_t>(text.size(), TextFieldBytes - 1));
}

void SetDefaults(SaverSettings& settings)
{
    const SaverSettings defaults = DefaultSettings();
    for (const SettingRow& row : SettingRows) {
        switch (row.Kind) {
        case SettingKind::Number:
            settings.*row.NumberField = defaults.*row.NumberField;
            break;
        case SettingKind::Flag:
            settings.*row.FlagField = defaults.*row.FlagField;
            break;
        case SettingKind::Text:
            // Only the default text and its terminator; the rest of the field stays.
            std::memcpy(settings.Text, defaults.Text, std::strlen(defaults.Text) + 1);
            break;
        }
    }
}

}  // namespace

void LoadSettings(SaverSettings& settings)
{
    if (std::string problem; !LoadSettings(settings, &problem)) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(problem).c_str());
    }
}

bool LoadSettings(SaverSettings& settings, std::string* problem)
{
    problem->clear();
    SettingsKey* key = OpenSettingsKeyForRead(problem);
    if (key == nullptr) {
        SetDefaults(settings);
        return problem->empty();
    }
    // A value that is absent or unreadable leaves its field as it was; the
    // stored type is not looked at, and no range is checked: the values are
    // kept exactly as stored so that a later save writes them back unchanged.
    for (const SettingRow& row : SettingRows) {
        if (row.Kind == SettingKind::Text) {
            ReadText(key, row, settings);
        } else {
            ReadNumberOrFlag(key, row, settings);
        }
    }
    CloseSettingsKey(key);

    // A stored text of the full field length may lack its terminator; every
    // reader of Text expects one within the field.
    if (std::memchr(settings.Text, 0, TextFieldBytes) == nullptr) {
        settings.Text[TextFieldBytes - 1] = '\0';
    }
    return true;
}

void SaveSettings(const SaverSettings& settings)
{
    std::string ignored;
    SaveSettings(settings, &ignored);
}

bool SaveSettings(const SaverSettings& settings, std::string* problem)
{
    SettingsKey* key = CreateSettingsKeyForWrite(problem);
    if (key == nullptr) {
        return false;
    }
    // A failed write does not stop the later ones; the backend commits all
    // of them at once on close, or none.
    for (const SettingRow& row : SettingRows) {
        if (row.Kind == SettingKind::Text) {
            // Exactly the text and its zero (zero-filled to the length it is
            // stored with): nothing of an older, longer text stays behind.
            const std::string text = CleanUtf8Text(
                std::string_view(settings.Text, strnlen(settings.Text, TextFieldBytes)), TextCharacterLimit);
            SetSettingsText(key, row.Name, text, TextStoredUnits);
        } else {
            SetSettingsValue(key, row.Name, StoredType(row), FieldBytes(settings, row), StoredLength(row));
        }
    }
    return CloseSettingsKey(key, problem);
}
