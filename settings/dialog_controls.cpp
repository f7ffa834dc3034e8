#include "settings/dialog_controls.h"

#include <cstring>

#include "util/utf8_text.h"

int ClampToSlider(int value, SliderRange range)
{
    if (value < range.Minimum) return range.Minimum;
    if (value > range.Maximum) return range.Maximum;
    return value;
}

DialogControlsRecord ControlsFromSettings(const SaverSettings& settings)
{
    DialogControlsRecord controls{};
    controls.Number = ClampToSlider(settings.Number, NumberRange);
    controls.RotateSpeed = ClampToSlider(settings.RotateSpeed, RotateSpeedRange);
    controls.TravelSpeed = ClampToSlider(settings.TravelSpeed, TravelSpeedRange);
    controls.CycleLength = ClampToSlider(settings.CycleLength, CycleLengthRange);
    // A damaged record may lack its zero: stop at the field's end.
    const size_t length = strnlen(settings.Text, sizeof settings.Text);
    controls.Text = CleanUtf8Text(std::string_view(settings.Text, length), TextCharacterLimit);
    controls.Background = settings.Background != 0;
    controls.TextOn = settings.TextOn != 0;
    controls.RotateX = settings.RotateX != 0;
    controls.RotateY = settings.RotateY != 0;
    controls.RotateZ = settings.RotateZ != 0;
    return controls;
}

void SettingsFromControls(const DialogControlsRecord& controls, SaverSettings& settings)
{
    settings.Number = ClampToSlider(controls.Number, NumberRange);
    settings.RotateSpeed = ClampToSlider(controls.RotateSpeed, RotateSpeedRange);
    settings.TravelSpeed = ClampToSlider(controls.TravelSpeed, TravelSpeedRange);
    settings.CycleLength = ClampToSlider(controls.CycleLength, CycleLengthRange);

    const std::string bytes = CleanUtf8Text(controls.Text, TextCharacterLimit);
    std::memset(settings.Text, 0, sizeof settings.Text);
    std::memcpy(settings.Text, bytes.data(), bytes.size());

    settings.Background = controls.Background ? 1 : 0;
    settings.TextOn = controls.TextOn ? 1 : 0;
    settings.RotateX = controls.RotateX ? 1 : 0;
    settings.RotateY = controls.RotateY ? 1 : 0;
    settings.RotateZ = controls.RotateZ ? 1 : 0;
}
