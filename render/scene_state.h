#pragma once
// The renderer's process-wide state and the pictures it shows.
#include <cstdint>
#include <iterator>
#include <span>

#include "resources/picture_table.h"
#include "texture/texture_loader.h"

inline constexpr int BackgroundCount = static_cast<int>(std::size(BackgroundPictureIds));

struct SceneStateRecord {
    double AspectRatio;
    int BackgroundIndex;          // 0 to 10
    int FlightPhase[3];           // start 1000, 3000, 7000 (+ a random 0 to 999)
    float GalaxySpin[3];          // degrees
    int TextPhase;
    float TextSpin;               // degrees
    float CornerUpperLeft[3];     // sprite corner offsets for the galaxy being drawn
    float CornerLowerLeft[3];
    float CornerLowerRight[3];
    float CornerUpperRight[3];
    TextureInfo StarTexture;
    TextureInfo BackgroundTextures[BackgroundCount];
};

extern SceneStateRecord SceneState;

// The record as it stands before the first set-up: all zero but the flight
// phases 1000, 3000 and 7000.
SceneStateRecord StartSceneState();

// A picture InitScene loads.
struct ScenePicture {
    int Id;
    const char* Type;
    int32_t Kind;
};
// The twelve, in the order InitScene loads them.
std::span<const ScenePicture> ScenePictures();

// Resource id of the picture shown in each background slot; 0 for a slot
// out of range.
int BackgroundResourceId(int slot);
