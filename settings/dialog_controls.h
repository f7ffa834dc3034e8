#pragma once
// What the configuration dialog's controls hold, and the conversions
// between that and the settings record. Free of any toolkit so that the
// clamping, flag and text rules can be checked without a display.
#include <string>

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
// the limit is refused as it is typed, not lost on save.
inline constexpr int TextEditLimit = TextCharacterLimit;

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

// Reads the controls back into the record, in the dialog's order: the four
// sliders, the text, then the five flags as 0 or 1. The text is cut to at
// most TextCharacterLimit characters and zero-filled to the end of the field.
void SettingsFromControls(const DialogControlsRecord& controls, SaverSettings& settings);
