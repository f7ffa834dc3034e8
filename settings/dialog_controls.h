#pragma once
// What the configuration dialog's controls hold, and the conversions
// between that and the settings record. Free of any toolkit so that the
// clamping, flag and text rules can be checked without a display.
#include <cstddef>
#include <string>
#include <string_view>

#include "settings/settings_store.h"
#include "settings/settings_table.h"

struct SliderRange {
    int Minimum;
    int Maximum;
    int TickFrequency;  // 0: no tick marks
};

constexpr SliderRange SliderRangeOf(std::string_view name)
{
    const SettingRow& row = SettingNamed(name);
    return {row.Minimum, row.Maximum, row.TickStep};
}

inline constexpr SliderRange NumberRange = SliderRangeOf("Number");
inline constexpr SliderRange RotateSpeedRange = SliderRangeOf("RotateSpeed");
inline constexpr SliderRange TravelSpeedRange = SliderRangeOf("TravelSpeed");
inline constexpr SliderRange CycleLengthRange = SliderRangeOf("CycleLength");

// The edit box takes no more than the record keeps: a character typed past
// the limit is refused as it is typed, not lost on save. The limit counts
// characters; a box that counts UTF-16 units (Windows) needs up to two per
// character, so its own cap is TextEditUnits and FitEditedText keeps the count.
inline constexpr int TextEditLimit = TextCharacterLimit;
inline constexpr int TextEditUnits = 2 * TextCharacterLimit;

// What both dialogs say when the store refused a save, above its reason.
inline constexpr char SaveProblemTitle[] = "Orinthal: settings not saved";
inline constexpr char SaveProblemHeadline[] = "The settings were not saved.";

struct DialogControlsRecord {
    int Number;
    int RotateSpeed;
    int TravelSpeed;
    int CycleLength;
    std::string Text;  // UTF-8, as the edit box holds it
    bool Background;
    bool TextOn;
    bool RotateX;
    bool RotateY;
    bool RotateZ;
};

// A slider keeps its position within its range: a value outside shows at
// the nearer end.
int ClampToSlider(int value, SliderRange range);

// The controls as the dialog opens on the given settings: slider values
// brought into range, any nonzero flag checked, the text (read up to its
// zero or the end of the field, a malformed byte as "?").
DialogControlsRecord ControlsFromSettings(const SaverSettings& settings);

// The characters of UTF-16 text: a surrogate pair is one, and so is a lone
// surrogate.
std::size_t Utf16Characters(std::u16string_view text);

// What an edit that turned before into after keeps when after holds more
// than limit characters: the edit's inserted part (what after has between
// the parts both share at the start and at the end) cut to the characters
// that fit, never inside a surrogate pair; *caret is set to the end of the
// part kept. A text within the limit comes back unchanged.
std::u16string FitEditedText(std::u16string_view before, std::u16string_view after, std::size_t limit,
                             std::size_t* caret);

// Reads the controls back into the record, in the dialog's order: the four
// sliders, the text, then the five flags as 0 or 1. The text is cut to at
// most TextCharacterLimit characters and zero-filled to the end of the field.
void SettingsFromControls(const DialogControlsRecord& controls, SaverSettings& settings);
