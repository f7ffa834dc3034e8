#pragma once
// The record of the ten user settings, apart from the store so that the
// settings table can point into it.
#include <cstdint>

// Room for the longest text in UTF-8, four bytes a character, and its zero.
// The limit in characters is the settings table's; it checks that it fits.
inline constexpr int TextFieldBytes = 280;

// Field names match the stored value names exactly.
struct SaverSettings {
    int32_t Number;        // star budget per galaxy
    uint8_t Background;    // flags: nonzero means on
    uint8_t TextOn;
    char Text[TextFieldBytes];  // UTF-8, zero-terminated within the field
    uint8_t RotateX;
    uint8_t RotateY;
    uint8_t RotateZ;
    int32_t RotateSpeed;   // degrees per frame of the text's spin
    int32_t TravelSpeed;   // x 0.001 = time scale of the flight paths
    int32_t CycleLength;   // seconds (x 20 frames) between galaxy rebuilds
};
