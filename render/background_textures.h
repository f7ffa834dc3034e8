#pragma once
// When the scene's picture textures are made and deleted. All at set-up, or
// as needed: at set-up only what the first frame draws (the star sprite, and
// the first background when the background is on); afterwards one background
// texture at a time, the current one: when a cycle ends, between its last
// frame and the next, its texture is deleted and the next one's uploaded from
// pixels prepared ahead. Either way every frame shows the same pictures in
// the same slots.
#include "render/scene_state.h"
#include "texture/texture_loader.h"

enum class PictureLoading {
    AllAtStart,  // the twelve at set-up, kept to the end
    AsNeeded     // one background at a time
};

// A context's background textures by slot, and how far each one's load has
// come: made (a failed one too: its name stays 0 and the plate is drawn with
// it, as at set-up), or asked of the preparing thread.
struct BackgroundTextures {
    PictureLoading Loading = PictureLoading::AllAtStart;
    TextureInfo Textures[BackgroundCount] = {};
    bool Loaded[BackgroundCount] = {};
    bool Requested[BackgroundCount] = {};
};

// The set-up's texture step (the loader's options already set): the star
// sprite, then the backgrounds the loading choice asks for, in load order;
// as needed, only slot current's and only with the background on.
void LoadSceneTextures(TextureLoader& loader, TextureInfo& starTexture, BackgroundTextures& backgrounds,
                       int current, bool background);

// Once per tick, between frames (nothing with the background off): when the
// cycle has changed to slot current, deletes the texture of the one that is
// over and uploads the current background; asks the preparing thread for the
// next picture. True when it uploaded one.
bool UpdateBackgroundTextures(TextureLoader& loader, BackgroundTextures& backgrounds, int current, bool background);
