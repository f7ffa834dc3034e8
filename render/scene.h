#pragma once
// The renderer's process-wide state and its entry points.
#include <iterator>
#include <span>

#include "gl/frame_surface.h"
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

// Viewport, projection, GL state, seed, textures, galaxies, start phases.
void InitScene(int width, int height);
// The first steps of InitScene on their own: viewport, aspect ratio and
// projection for a client area of width x height, modelview at the identity.
// The Linux program calls it again when its window changes size.
void SetSceneViewport(int width, int height);
// The same for a part of the drawable: its lower left corner at (x, y).
void SetSceneArea(int x, int y, int width, int height);
// The galaxy set and the three start phases from the random stream as it
// stands: the last steps of InitScene, and a further monitor's sky.
void BuildSceneSky();
// The seed InitScene used.
uint32_t SceneSeed();
// Frees the galaxy set and the font's display lists.
void ShutdownScene();
// Draws one frame and presents it on surface.
void RenderFrame(FrameSurface* surface);

// The seed InitScene uses: the time in whole seconds, unless one was fixed.
void FixSceneSeed(unsigned int seed);
