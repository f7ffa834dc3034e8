/*
 * Moves values between the settings record and the dialog's controls, clamping every slider value
 * in both directions and cleaning the text on each pass. FitEditedText compares the text before
 * and after an edit to find the inserted part and trims only that part to the character limit, so
 * text the user already had survives.
 */
#include "settings/dialog_controls.h"

#include <algorithm>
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
    // The whole field is zeroed first, so a shorter new text leaves no bytes of the old one after
    // its terminator.
    std::memset(settings.Text, 0, sizeof settings.Text);
    std::memcpy(settings.Text, bytes.data(), bytes.size());

    settings.Background = controls.Background ? 1 : 0;
    settings.TextOn = controls.TextOn ? 1 : 0;
    settings.RotateX = controls.RotateX ? 1 : 0;
    settings.RotateY = controls.RotateY ? 1 : 0;
    settings.RotateZ = controls.RotateZ ? 1 : 0;
}

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether position pos of text falls between the two halves of a pair.
bool SplitsPair(std::u16string_view text, std::size_t pos)
{
    return pos > 0 && pos < text.size() && IsHighSurrogate(text[pos - 1]) && IsLowSurrogate(text[pos]);
}

// The units of the first count characters of text.
std::size_t UnitsOfCharacters(std::u16string_view text, std::size_t count)
{
    std::size_t pos = 0;
    for (; pos < text.size() && count > 0; --count) {
        // Calling SplitsPair at pos + 1 asks whether text[pos] and text[pos + 1] form a pair. For
        // "a", U+D83D, U+DE00, "b" with count 2, this returns 3.
        pos += SplitsPair(text, pos + 1) ? 2 : 1;
    }
    return pos;
}

}  // namespace

std::size_t Utf16Characters(std::u16string_view text)
{
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++characters) {
        // A lone surrogate, high or low, advances one unit and counts as one character.
        pos += SplitsPair(text, pos + 1) ? 2 : 1;
    }
    return characters;
}

std::u16string FitEditedText(std::u16string_view before, std::u16string_view after, std::size_t limit,
                             std::size_t* caret)
{
    // On this path *caret is left as the caller had it.
    if (Utf16Characters(after) <= limit) {
        return std::u16string(after);
    }
    // The parts the edit left alone: shared at the start and at the end,
    // not overlapping, each ending and starting on a character's edge.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    // When the shared start stops between a high surrogate and a differing low half, backing up
    // one unit keeps the whole pair in the inserted part.
    if (SplitsPair(after, head) || SplitsPair(before, head)) {
        --head;
    }
    std::size_t tail = 0;
    // Bounding tail by what follows head keeps the shared end from overlapping the shared start,
    // so head + tail never exceeds either length.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    // Likewise, the shared end must not begin with a low surrogate whose high half lies in the
    // inserted part.
    if (SplitsPair(after, after.size() - tail) || SplitsPair(before, before.size() - tail)) {
        --tail;
    }
    const std::u16string_view start = after.substr(0, head);
    const std::u16string_view end = after.substr(after.size() - tail);
    const std::u16string_view inserted = after.substr(head, after.size() - head - tail);
    const std::size_t kept = Utf16Characters(start) + Utf16Characters(end);
    // Example: before "abc", after "abXYZc", limit 4. Then head is 2, tail is 1, inserted is
    // "XYZ", kept is 3 and room is 1, so the result is "abXc" with the caret at 3, just after X.
    const std::size_t room = kept < limit ? limit - kept : 0;
    std::u16string fitted(start);
    fitted += inserted.substr(0, UnitsOfCharacters(inserted, room));
    *caret = fitted.size();
    fitted += end;
    // Only a text already past the limit before the edit can still be.
    fitted.resize(UnitsOfCharacters(fitted, limit));
    *caret = std::min(*caret, fitted.size());
    return fitted;
}
