#pragma once
// The ten settings, one row each: the stored value's name, the command-line
// spelling, the range and tick step of the dialog's slider, the default and
// the line --help gives it. The store, the command line, --help and both
// dialogs read these rows; nothing else restates them.
//
// The rows are in the order the values are stored and listed in --help.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.h"

enum class SettingKind {
    Number,  // a DWORD of 4 bytes; a slider; "--OPTION N"
    Flag,    // a DWORD of 1 byte; a check box; "--OPTION" and "--no-OPTION"
    Text,    // the UTF-8 text field; an edit box; "--OPTION TEXT"
};

// Settings given on the command line; each replaces the stored value for
// this run only.
struct SettingsOverrides {
    std::optional<int32_t> Number;
    std::optional<uint8_t> Background;
    std::optional<uint8_t> TextOn;
    std::optional<std::string> Text;  // UTF-8, at most TextCharacterLimit characters
    std::optional<uint8_t> RotateX;
    std::optional<uint8_t> RotateY;
    std::optional<uint8_t> RotateZ;
    std::optional<int32_t> RotateSpeed;
    std::optional<int32_t> TravelSpeed;
    std::optional<int32_t> CycleLength;
};

struct SettingRow {
    const char* Name;    // the stored value's name, also the record's field
    SettingKind Kind;
    const char* Option;  // the command-line option without its dashes
    // Number: the range the sliders show and the command line accepts (a
    // stored value outside it is kept as it is), and the slider's tick
    // step (0: no tick marks). Text: Maximum is the most characters it holds.
    int Minimum;
    int Maximum;
    int TickStep;
    int Default;              // Number and Flag
    const char* DefaultText;  // Text
    // --help's description, or nullptr. A number's range and the text's
    // length limit are added to it; flags without one that follow each other
    // share a line.
    const char* Help;
    int32_t SaverSettings::*NumberField;
    uint8_t SaverSettings::*FlagField;
    std::optional<int32_t> SettingsOverrides::*NumberOverride;
    std::optional<uint8_t> SettingsOverrides::*FlagOverride;
};

namespace setting_rows {

constexpr SettingRow Number(const char* name, const char* option, int minimum, int maximum, int tickStep,
                            int defaultValue, const char* help, int32_t SaverSettings::*field,
                            std::optional<int32_t> SettingsOverrides::*override)
{
    return {name, SettingKind::Number, option, minimum, maximum, tickStep, defaultValue, nullptr, help,
            field, nullptr, override, nullptr};
}

constexpr SettingRow Flag(const char* name, const char* option, bool defaultOn, const char* help,
                          uint8_t SaverSettings::*field, std::optional<uint8_t> SettingsOverrides::*override)
{
    return {name, SettingKind::Flag, option, 0, 1, 0, defaultOn ? 1 : 0, nullptr, help,
            nullptr, field, nullptr, override};
}

constexpr SettingRow Text(const char* name, const char* option, int maxCharacters, const char* defaultText,
                          const char* help)
{
    return {name, SettingKind::Text, option, 0, maxCharacters, 0, 0, defaultText, help,
            nullptr, nullptr, nullptr, nullptr};
}

}  // namespace setting_rows

// clang-format off
inline constexpr SettingRow SettingRows[] = {
    //                    name           option          min   max   tick  default
    setting_rows::Number("Number",      "number",       1000, 5000, 500,  2000, "stars per galaxy",
                         &SaverSettings::Number, &SettingsOverrides::Number),
    setting_rows::Flag  ("Background",  "background",   true,  nullptr,
                         &SaverSettings::Background, &SettingsOverrides::Background),
    setting_rows::Flag  ("TextOn",      "text",         false, "show the flying text",
                         &SaverSettings::TextOn, &SettingsOverrides::TextOn),
    setting_rows::Text  ("Text",        "message",            69,                "Starry Starry Night",
                         "the flying text"),
    setting_rows::Flag  ("RotateX",     "rotate-x",     true,  nullptr,
                         &SaverSettings::RotateX, &SettingsOverrides::RotateX),
    setting_rows::Flag  ("RotateY",     "rotate-y",     true,  nullptr,
                         &SaverSettings::RotateY, &SettingsOverrides::RotateY),
    setting_rows::Flag  ("RotateZ",     "rotate-z",     true,  nullptr,
                         &SaverSettings::RotateZ, &SettingsOverrides::RotateZ),
    setting_rows::Number("RotateSpeed", "rotate-speed", 1,    4,    0,    1,    nullptr,
                         &SaverSettings::RotateSpeed, &SettingsOverrides::RotateSpeed),
    setting_rows::Number("TravelSpeed", "travel-speed", 10,   30,   0,    13,   nullptr,
                         &SaverSettings::TravelSpeed, &SettingsOverrides::TravelSpeed),
    setting_rows::Number("CycleLength", "cycle-length", 10,   120,  0,    30,   "seconds between galaxy rebuilds",
                         &SaverSettings::CycleLength, &SettingsOverrides::CycleLength),
};
// clang-format on

// The row of the setting stored under name; a name of no row does not
// compile where it is looked up at compile time.
constexpr const SettingRow& SettingNamed(std::string_view name)
{
    for (const SettingRow& row : SettingRows) {
        if (name == row.Name) {
            return row;
        }
    }
    throw "no setting of that name";
}

// The most characters the text holds; every place that takes a text (the
// dialogs' boxes, the command line, the store) cuts it there.
inline constexpr int TextCharacterLimit = SettingNamed("Text").Maximum;
static_assert(TextCharacterLimit * 4 < TextFieldBytes, "the record must hold the longest text in UTF-8");
// The text's stored length, in characters: the text, its zero and zeros up
// to this (a stored Windows-1252 text has always been 70 bytes long).
inline constexpr int TextStoredUnits = TextCharacterLimit + 1;

// The record with every setting at its default, the text zero-filled to the
// end of its field.
constexpr SaverSettings DefaultSettingsRecord()
{
    SaverSettings record{};
    for (const SettingRow& row : SettingRows) {
        switch (row.Kind) {
        case SettingKind::Number:
            record.*row.NumberField = row.Default;
            break;
        case SettingKind::Flag:
            record.*row.FlagField = static_cast<uint8_t>(row.Default);
            break;
        case SettingKind::Text:
            for (std::size_t i = 0; row.DefaultText[i] != '\0' && i + 1 < TextFieldBytes; ++i) {
                record.Text[i] = row.DefaultText[i];
            }
            break;
        }
    }
    return record;
}
