#pragma once
// The pictures the scene shows, and where a context keeps their textures.
#include <cstdint>
#include <iterator>
#include <span>

#include "resources/picture_table.h"
#include "texture/texture_loader.h"

inline constexpr int BackgroundCount = static_cast<int>(std::size(BackgroundPictureIds));

// A picture the scene loads.
struct ScenePicture {
    int Id;
    const char* Type;
    int32_t Kind;
};
// The twelve, in the order the scene loads them.
std::span<const ScenePicture> ScenePictures();

// Resource id of the picture shown in each background slot; 0 for a slot
// out of range.
int BackgroundResourceId(int slot);
