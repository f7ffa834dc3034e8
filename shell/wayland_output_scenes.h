#pragma once
// What the Wayland saver draws on each output: a whole scene of its own
// shape, drawn into whichever surface is current. The saver only says
// which output is drawn, at what size; how the scenes are kept is here.
#include <cstdint>

struct SaverFrames;

// The scene was set up (StartScene) for width x height.
void StartOutputScenes(int width, int height);

// An output's scene begins (id: the output's registry name) or ends.
void AddOutputScene(uint32_t id);
void RemoveOutputScene(uint32_t id);

// Draws output id's scene at width x height buffer pixels and presents it
// through frames, in the current surface.
void DrawOutputScene(uint32_t id, SaverFrames* frames, int width, int height);
