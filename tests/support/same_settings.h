#pragma once
// Two settings records alike, setting by setting as the settings table lists
// them: the record's padding is not part of a setting. The text is compared
// as far as its zero, or, with wholeText, every byte of its field (the zero
// fill after it too).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/settings_table.h"

inline void ExpectSameSettings(const SaverSettings& expected, const SaverSettings& actual, bool wholeText = false)
{
    for (const SettingRow& row : SettingRows) {
        SCOPED_TRACE(row.Name);
        switch (row.Kind) {
        case SettingKind::Number:
            EXPECT_EQ(expected.*row.NumberField, actual.*row.NumberField);
            break;
        case SettingKind::Flag:
            EXPECT_EQ(expected.*row.FlagField, actual.*row.FlagField);
            break;
        case SettingKind::Text: {
            const std::size_t expectedLength = wholeText ? TextFieldBytes : strnlen(expected.Text, TextFieldBytes);
            const std::size_t actualLength = wholeText ? TextFieldBytes : strnlen(actual.Text, TextFieldBytes);
            EXPECT_EQ(std::string(expected.Text, expectedLength), std::string(actual.Text, actualLength));
            break;
        }
        }
    }
}
